/*
 * Builds a colour texture, an optional depth renderbuffer and the framebuffer that joins them,
 * fills such a texture from an image file, and reads a target back as PNG. Both constructors go
 * through init, and the sample count it stores decides which texture target later binds use.
 * makeCurrent and release form a pair around drawing, with bound recording whether this object
 * holds the framebuffer binding. Neither touches the viewport, which is left to the caller.
 */
#include "gl/GLRenderTexture.h"

#include <cerrno>
#include <string>

#include "app/Timer.h"
#include "gl/ImageFile.h"
#include "gl/RGBAImage.h"

GLRenderTexture::GLRenderTexture(int width, int height, GLenum internalFormat, GLenum format, GLenum type,
                                 int samples, bool depth)
    : width(width), height(height), bound(false), internalFormat(internalFormat), format(format), type(type)
{
    init(width, height, internalFormat, format, type, samples, depth);
}

// Width and height are parameters that hide the members of the same name; both constructors set
// those members themselves. bound must already be false, or the makeCurrent below would return
// without binding the new framebuffer.
void GLRenderTexture::init(int width, int height, GLenum internalFormat, GLenum format, GLenum type,
                           int samples, bool depth)
{
    // Stored before the first bindTexture, because target() reads it.
    this->samples = samples;
    this->internalFormat = internalFormat;
    this->format = format;
    this->type = type;
    this->depth = depth;
    framebuffer = 0;
    texture = 0;
    depthBuffer = 0;

    glGenTextures(1, &texture);
    bindTexture(0);
    if (samples == 1) {
        // Only level 0 gets storage, while GL's default minifying filter expects mipmaps: without
        // this the texture would be incomplete for sampling.
        setFiltering(GL_NEAREST);
        setWrapping(GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, NULL);
    } else {
        // Fixed sample locations: a multisample texture beside a renderbuffer
        // (the depth attachment) is framebuffer-complete only with them.
        glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, internalFormat, width, height, GL_TRUE);
    }
    RUNTIME_GL_ASSERT("Error initializing RenderTexture");

    if (depth) {
        glGenRenderbuffersEXT(1, &depthBuffer);
        glBindRenderbufferEXT(GL_RENDERBUFFER, depthBuffer);
        // Depth and colour need the same sample count, or the framebuffer is incomplete.
        if (samples == 1)
            glRenderbufferStorageEXT(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, width, height);
        else
            glRenderbufferStorageMultisampleEXT(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT, width, height);
        glBindRenderbufferEXT(GL_RENDERBUFFER, 0);
    }

    glGenFramebuffersEXT(1, &framebuffer);
    makeCurrent();
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target(), texture, 0);
    if (depth)
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        RUNTIME_ASSERT(false, "Framebuffer incomplete");
    release();
    RUNTIME_GL_ASSERT("Error generating RenderTexture FBO");
}

GLRenderTexture::~GLRenderTexture()
{
    if (texture)
        glDeleteTextures(1, &texture);
    if (depthBuffer)
        glDeleteRenderbuffersEXT(1, &depthBuffer);
    if (framebuffer)
        glDeleteFramebuffersEXT(1, &framebuffer);
}

void GLRenderTexture::makeCurrent()
{
    // The flag follows this object's calls only. If another framebuffer is bound before release, a
    // second makeCurrent still returns here and drawing goes to that other one.
    if (bound)
        return;
    glBindFramebufferEXT(GL_FRAMEBUFFER, framebuffer);
    RUNTIME_GL_ASSERT("Error making FB current");
    bound = true;
}

void GLRenderTexture::release()
{
    if (!bound)
        return;
    glBindFramebufferEXT(GL_FRAMEBUFFER, 0);
    bound = false;
}

void GLRenderTexture::bindTexture(int unit)
{
    glActiveTextureARB(GL_TEXTURE0 + unit);
    glBindTexture(target(), texture);
    // Unit 0 is active on return whatever unit was asked for, so later texture calls that select
    // no unit act on unit 0.
    if (unit != 0)
        glActiveTextureARB(GL_TEXTURE0);
}

// For single-sample textures only: a multisample one binds to another target, and these calls
// would then alter whatever GL_TEXTURE_2D holds on unit 0. The same goes for setWrapping.
void GLRenderTexture::setFiltering(GLint filter)
{
    bindTexture(0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void GLRenderTexture::setWrapping(GLint mode)
{
    bindTexture(0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

// Image files are loaded here too, so that their checks name this source
// like every other check of the class.

static void chooseImageFormat(int components, GLenum* internalFormat, GLenum* format)
{
    switch (components) {
    case 1: *internalFormat = GL_R8; *format = GL_RED; break;
    case 2: *internalFormat = GL_RG8; *format = GL_RG; break;
    case 3: *internalFormat = GL_RGB8; *format = GL_RGB; break;
    default: *internalFormat = GL_RGBA8; *format = GL_RGBA; break;
    }
}

GLRenderTexture::GLRenderTexture(const char* fileName) : bound(false)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    ImageFile image;
    std::string reason;
    // The loading happens inside the check's condition, so the check has to be evaluated in every
    // build.
    RUNTIME_ASSERT(image.load(fileName, largest, reason), reason);
    width = image.width;
    height = image.height;

    GLenum imageInternalFormat, imageFormat;
    chooseImageFormat(image.components, &imageInternalFormat, &imageFormat);
    init(width, height, imageInternalFormat, imageFormat, GL_UNSIGNED_BYTE, 1, false);

    bindTexture(0);
    // Rows of 1 to 3 byte pixels need not be 4-byte aligned: upload them tightly packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Gives the storage from init its pixels, at the same size and format. A row of 3 RGB pixels
    // is 9 bytes; at an alignment of 4, GL would step 12 and skew the picture.
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, image.pixels.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // One and two components are grey and grey with alpha, not red and red-green.
    if (image.components == 1 || image.components == 2) {
        const GLint alpha = image.components == 2 ? GL_GREEN : GL_ONE;
        const GLint grey[4] = {GL_RED, GL_RED, GL_RED, alpha};
        // Affects sampling, not storage: a stored pair (200, 128) samples as (200, 200, 200, 128)
        // in 8-bit terms.
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, grey);
    }
    RUNTIME_GL_ASSERT("Error uploading texture loaded from file");
}

std::string GLRenderTexture::encodePNG(int components)
{
    // Has no effect if the target is already current, but the release below still leaves
    // framebuffer 0 bound, so a caller in the middle of drawing must call makeCurrent again.
    makeCurrent();
    const std::string png = RGBAImage::readFramebuffer(framebuffer, width, height).encodePNG(components);
    release();
    return png;
}

NewFile GLRenderTexture::saveToPNG(const char* path, int components)
{
    const std::string png = encodePNG(components);
    if (png.empty())
        return NewFile{path, ENOMEM};
    return writeNewFile(path, png);
}
