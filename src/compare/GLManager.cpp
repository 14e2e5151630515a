#include "compare/GLManager.h"

#include <malloc.h>

#include "app/Activity.h"
#include "controls/Controls.h"
#include "text/MessageOverlay.h"

GLManager* glManager = NULL;

// A software GL driver (Mesa's llvmpipe) holds every texture and renderbuffer in malloc'd memory: the buffer
// set is a dozen blocks of megabytes each (7.7 MB a target at 1600 x 1200), freed and made anew at each
// rebuild. glibc raises its mmap threshold past the first such block freed, so later ones come from the heap,
// where the shader compiles of the same rebuild leave small long-lived blocks between them: the heap then
// grows by megabytes a rebuild, nearly all of it free. A fixed threshold (glibc's default) gives each large
// block a mapping of its own, returned to the system when the driver frees it.
static void keepLargeBlocksOutOfTheHeap()
{
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

// Why an image without four components can't be the fence.
static const char* fenceAlphaProblem(const GLRenderTexture& fence)
{
    return fence.format == GL_RG ? "is a grey and alpha image, whose alpha the fixed-function alpha test does not see"
                                 : "has no alpha channel";
}

GLManager::GLManager()
    : buffersCreated(false), windowWidth(800), windowHeight(600), sampleCount(1), maxSamples(0),
      bufferWidth(0), bufferHeight(0), sampleShading(0.0f), scaleX(1.0f), scaleY(1.0f), animationTime(0.0f),
      alphaToCoverage(false), animate(true), aaManager(NULL), mainBuffer(NULL), resolveBuffer(NULL),
      outputBuffer(NULL), screenshotBuffer(NULL), grassTexture(NULL), fenceTexture(NULL), sineShader(NULL),
      savedPPAAMode(PPAA_NONE), animationTimer()
{
    keepLargeBlocksOutOfTheHeap();
    // A failed check ends the program; until it does, nothing built so far leaks.
    try {
        build();
    } catch (...) {
        deleteResources();
        throw;
    }
}

void GLManager::build()
{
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
    screenshotBuffer = new GLRenderTexture(windowWidth, windowHeight, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
    createBuffers();
    showHelp();
}

GLManager::~GLManager()
{
    deleteResources();
}

void GLManager::deleteResources()
{
    delete aaManager;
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
    savedPPAAMode = aaManager->mode;
    delete aaManager;
    aaManager = NULL;
    delete mainBuffer;
    mainBuffer = NULL;
    delete resolveBuffer;
    resolveBuffer = NULL;
    delete outputBuffer;
    outputBuffer = NULL;
}

void GLManager::createBuffers()
{
    const ActivityScope rebuilding("building the buffer set");
    if (buffersCreated)
        destroyBuffers();
    bufferWidth = int(float(windowWidth) * scaleX);
    bufferHeight = int(float(windowHeight) * scaleY);
    buffersCreated = true;

    aaManager = new AAManager(bufferWidth, bufferHeight);
    aaManager->mode = savedPPAAMode;
    RUNTIME_GL_ASSERT("Error initializing AA manager");

    mainBuffer = new GLRenderTexture(bufferWidth, bufferHeight, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, sampleCount, true);
    resolveBuffer = new GLRenderTexture(bufferWidth, bufferHeight, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
    outputBuffer = new GLRenderTexture(bufferWidth, bufferHeight, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
    RUNTIME_GL_ASSERT("Error creating main buffers");
}
