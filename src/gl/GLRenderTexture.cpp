#include "gl/GLRenderTexture.h"

#include "app/Timer.h"

GLRenderTexture::GLRenderTexture(int width, int height, GLenum internalFormat, GLenum format, GLenum type,
                                 int samples, bool depth)
    : width(width), height(height), bound(false), internalFormat(internalFormat), format(format), type(type)
{
    init(width, height, internalFormat, format, type, samples, depth);
}

void GLRenderTexture::init(int width, int height, GLenum internalFormat, GLenum format, GLenum type,
                           int samples, bool depth)
{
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
    if (unit != 0)
        glActiveTextureARB(GL_TEXTURE0);
}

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
