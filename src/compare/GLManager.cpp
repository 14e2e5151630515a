/*
 * Owns the buffer set and the loaded resources a frame needs, and converts the current
 * configuration to and from a single value. Construction goes through build, which loads the
 * textures and shader and then calls createBuffers; a later createBuffers tears the old set down
 * first and carries the post-process mode across in savedPPAAMode. A new set is assembled in a
 * local BufferSet and moved into the fields by swapBufferSet, after a failure too, so that
 * deleteResources can reach whatever was built.
 */
#include "compare/GLManager.h"

#include <utility>

#include "app/Activity.h"
#include "controls/Controls.h"
#include "text/MessageOverlay.h"

GLManager* glManager = NULL;

// Why an image without four components can't be the fence.
static const char* fenceAlphaProblem(const GLRenderTexture& fence)
{
    return fence.format == GL_RG ? "is a grey and alpha image, whose alpha the fixed-function alpha test does not see"
                                 : "has no alpha channel";
}

GLManager::GLManager()
    : buffersCreated(false), windowWidth(800), windowHeight(600), sampleCount(1), maxSamples(0),
      bufferWidth(0), bufferHeight(0), sampleShading(0.0f), scaleX(1.0f), scaleY(1.0f), animationTime(0.0f),
      alphaToCoverage(false), animate(true), temporalAA(false), aaManager(NULL), taaStage(NULL), mainBuffer(NULL), resolveBuffer(NULL),
      outputBuffer(NULL), screenshotBuffer(NULL), grassTexture(NULL), fenceTexture(NULL), sineShader(NULL),
      savedPPAAMode(PPAA_NONE), animationTimer(), composer(NULL), frameNumber(0), lastFrameTime(0.0f),
      clockJumped(false), lastOverlayState(-1.0), overlayStill(false), windowComposed(false)
{
    // A failed check ends the program; until it does, nothing built so far leaks.
    try {
        // The destructor does not run for an object whose constructor throws, so the catch block
        // frees by hand. This works at any stage of build because the initialiser list has set
        // every pointer to NULL, and deleting NULL does nothing.
        build();
    } catch (...) {
        deleteResources();
        throw;
    }
}

void GLManager::build()
{
    // The composer's constructor reads windowWidth and windowHeight, which the initialiser list
    // has already set.
    composer = new ViewComposer(*this);
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);

    MessageOverlay& overlay = MessageOverlay::instance();
    overlay.screenWidth = windowWidth;
    overlay.screenHeight = windowHeight;

    grassTexture = new GLRenderTexture("textures/grass.tga");
    fenceTexture = new GLRenderTexture("textures/fence.tga");
    // The transparency scene cuts the fence out of its quad by the texture's alpha.
    RUNTIME_ASSERT(fenceTexture->format == GL_RGBA, "Image file \"textures/fence.tga\" " << fenceAlphaProblem(*fenceTexture)
                                                    << "; the fence is cut out by its alpha, so it must be an RGBA image.");
    RUNTIME_GL_ASSERT("Error loading textures");

    sineShader = new GLFragmentProgram("shaders/sine.glsl", "");
    // Sized to the window and kept outside the buffer set, so createBuffers leaves it alone when
    // the scale or sample count changes.
    screenshotBuffer = new GLRenderTexture(windowWidth, windowHeight, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
    createBuffers();
    showHelp();
}

GLManager::~GLManager()
{
    deleteResources();
}

// Leaves the pointers dangling, so it may run only once, as the last thing done to the object.
void GLManager::deleteResources()
{
    delete composer;
    delete aaManager;
    delete taaStage;
    delete mainBuffer;
    delete resolveBuffer;
    delete outputBuffer;
    delete screenshotBuffer;
    delete sineShader;
    delete fenceTexture;
    delete grassTexture;
}

void GLManager::destroyBuffers()
{
    // Has to be read before aaManager is deleted: settings() and the rebuild take the mode from
    // here while that field is NULL.
    savedPPAAMode = aaManager->mode;
    delete aaManager;
    aaManager = NULL;
    delete mainBuffer;
    mainBuffer = NULL;
    delete resolveBuffer;
    resolveBuffer = NULL;
    delete outputBuffer;
    outputBuffer = NULL;
    delete taaStage;
    taaStage = NULL;
}

void GLManager::createBuffers()
{
    const ActivityScope rebuilding("building the buffer set");
    if (buffersCreated)
        destroyBuffers();
    const ComparisonSettings current = settings();
    buffersCreated = true;

    // The fields are empty now. What a failed check leaves built is the
    // GLManager's to delete, like a whole set.
    BufferSet set;
    try {
        buildBufferSet(set, current.bufferWidth(windowWidth), current.bufferHeight(windowHeight), sampleCount,
                       savedPPAAMode);
    } catch (...) {
        swapBufferSet(set);
        throw;
    }
    swapBufferSet(set);
}

// The sizes travel with the pointers, so bufferWidth and bufferHeight keep describing the buffers
// held. A second swap with the same set restores the first state.
void GLManager::swapBufferSet(BufferSet& set)
{
    std::swap(bufferWidth, set.width);
    std::swap(bufferHeight, set.height);
    std::swap(mainBuffer, set.mainBuffer);
    std::swap(resolveBuffer, set.resolveBuffer);
    std::swap(outputBuffer, set.outputBuffer);
    std::swap(aaManager, set.aaManager);
    std::swap(taaStage, set.taaStage);
}

std::vector<AAIntermediateImage> GLManager::intermediateImages() const
{
    std::vector<AAIntermediateImage> images = aaManager->intermediateImages();
    if (temporalAA)
        for (const AAIntermediateImage& image : taaStage->intermediateImages())
            images.push_back(image);
    return images;
}

// Copies the pointers, by position, not the buffers; the copy stops matching the fields after the
// next createBuffers or swapBufferSet.
BufferSet GLManager::currentBuffers() const
{
    return BufferSet{bufferWidth, bufferHeight, mainBuffer, resolveBuffer, outputBuffer, aaManager, taaStage};
}

ComparisonSettings GLManager::settings() const
{
    ComparisonSettings s;
    s.scaleX = scaleX;
    s.scaleY = scaleY;
    s.sampleCount = sampleCount;
    s.sampleShading = sampleShading;
    s.alphaToCoverage = alphaToCoverage;
    // Between the two halves of a rebuild the mode waits in savedPPAAMode.
    s.mode = aaManager ? aaManager->mode : savedPPAAMode;
    s.taa = temporalAA;
    return s;
}

// Needs an existing aaManager, unlike settings(). The mode is written before setTemporalAA, which
// compares against the image count of aaManager.
void GLManager::applySettings(const ComparisonSettings& s)
{
    scaleX = s.scaleX;
    scaleY = s.scaleY;
    sampleCount = s.sampleCount;
    sampleShading = s.sampleShading;
    alphaToCoverage = s.alphaToCoverage;
    aaManager->mode = s.mode;
    setTemporalAA(s.taa);
}

void GLManager::setTemporalAA(bool on)
{
    const bool switchedOff = temporalAA && !on;
    temporalAA = on;
    // views.intermediate counts from 1, with 0 for the picture, and the stage's images follow the
    // mode's. If the mode has 3 images, view 3 survives the switch, while view 4 was the stage's
    // and falls back to 0.
    if (switchedOff && size_t(composer->views.intermediate) > aaManager->intermediateImages().size())
        composer->views.intermediate = 0;
}
