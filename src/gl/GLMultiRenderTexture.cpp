/*
 * Renders into several textures at once and hands them to later passes. The constructor attaches
 * texture i to colour attachment i; makeCurrent and release then bracket each pass, and
 * bindTexture makes a result readable. The bound flag and the saved viewport link the two calls:
 * the viewport is valid for restoring only while bound is true.
 */
#include "gl/GLMultiRenderTexture.h"

#include "app/Timer.h"

// Entry i names attachment i, so fragment output i lands in textures[i]. The table and the texture
// array both have eight entries, so count must not exceed 8.
static const GLenum drawBufferTable[8] = {
    GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT3,
    GL_COLOR_ATTACHMENT4, GL_COLOR_ATTACHMENT5, GL_COLOR_ATTACHMENT6, GL_COLOR_ATTACHMENT7,
};

GLMultiRenderTexture::GLMultiRenderTexture(int width, int height, unsigned count, GLenum internalFormat,
                                           GLenum format, GLenum type)
    : framebuffer(0), textures{}, width(width), height(height), count(count), bound(false),
      internalFormat(internalFormat), format(format), type(type)
{
    glGetIntegerv(GL_VIEWPORT, savedViewport);
    glGenFramebuffersEXT(1, &framebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER, framebuffer);
    for (unsigned i = 0; i < count; ++i) {
        glGenTextures(1, &textures[i]);
        glActiveTextureARB(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The null pointer allocates storage only; the contents are undefined until a pass writes
        // them.
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, NULL);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, textures[i], 0);
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER, 0);
    glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
}

GLMultiRenderTexture::~GLMultiRenderTexture()
{
    if (framebuffer)
        glDeleteFramebuffersEXT(1, &framebuffer);
    for (unsigned i = 0; i < count; ++i)
        if (textures[i])
            glDeleteTextures(1, &textures[i]);
}

void GLMultiRenderTexture::makeCurrent()
{
    // A second call must not save again: it would store the texture's own size, and release would
    // restore that instead of the caller's viewport.
    if (bound)
        return;
    glGetIntegerv(GL_VIEWPORT, savedViewport);
    glBindFramebufferEXT(GL_FRAMEBUFFER, framebuffer);
    // The draw buffer list belongs to the bound framebuffer, hence after the bind.
    glDrawBuffers(GLsizei(count), drawBufferTable);
    RUNTIME_ASSERT(glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE, "FB incomplete");
    glViewport(0, 0, width, height);
    bound = true;
}

void GLMultiRenderTexture::release()
{
    if (!bound)
        return;
    // Returns to framebuffer 0, not to whichever one was bound before makeCurrent.
    glBindFramebufferEXT(GL_FRAMEBUFFER, 0);
    glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
    bound = false;
}

void GLMultiRenderTexture::bindTexture(unsigned index, int unit)
{
    glActiveTextureARB(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, textures[index]);
    // Leaves unit 0 active, so later texture calls that name no unit act there.
    if (unit != 0)
        glActiveTextureARB(GL_TEXTURE0);
}
