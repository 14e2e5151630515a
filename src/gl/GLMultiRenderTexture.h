// One framebuffer with up to eight single-sample colour textures, written in
// one pass. Unlike GLRenderTexture it manages the viewport: makeCurrent sets
// it to the texture size and release restores the one it replaced.
#pragma once

#include <GL/glew.h>

class GLMultiRenderTexture {
public:
    GLMultiRenderTexture(int width, int height, unsigned count, GLenum internalFormat, GLenum format,
                         GLenum type);
    ~GLMultiRenderTexture();
    GLMultiRenderTexture(const GLMultiRenderTexture&) = delete;
    GLMultiRenderTexture& operator=(const GLMultiRenderTexture&) = delete;

    void makeCurrent();
    void release();
    void bindTexture(unsigned index, int unit);

    GLuint framebuffer;
    GLuint textures[8];
    int width;
    int height;
    unsigned count;
    GLint savedViewport[4];
    bool bound;
    GLenum internalFormat;
    GLenum format;
    GLenum type;
};
