// One colour texture with its own framebuffer and an optional depth
// renderbuffer: every off-screen target and every texture of the program.
// samples == 1 makes a GL_TEXTURE_2D, any other count a multisample texture.
// A second constructor loads an image file; saveToPNG reads a target back.
#pragma once

#include <GL/glew.h>

class GLRenderTexture {
public:
    GLRenderTexture(int width, int height, GLenum internalFormat, GLenum format, GLenum type,
                    int samples, bool depth);
    // Decodes an image file (stb_image) into a single-sample texture.
    explicit GLRenderTexture(const char* fileName);
    ~GLRenderTexture();
    GLRenderTexture(const GLRenderTexture&) = delete;
    GLRenderTexture& operator=(const GLRenderTexture&) = delete;

    void makeCurrent();
    void release();
    void bindTexture(int unit = 0);
    void setFiltering(GLint filter);
    void setWrapping(GLint mode);
    GLenum target() const { return samples == 1 ? GL_TEXTURE_2D : GL_TEXTURE_2D_MULTISAMPLE; }

    // Writes the framebuffer as a PNG, top row first, through an open file
    // descriptor. Returns false, with errno telling why, when the picture
    // could not be encoded or written completely.
    bool saveToPNG(int descriptor, int components);

    GLuint framebuffer;
    GLuint texture;
    GLuint depthBuffer;
    int width;
    int height;
    int samples;
    bool bound;
    bool depth;
    GLenum internalFormat;
    GLenum format;
    GLenum type;

private:
    void init(int width, int height, GLenum internalFormat, GLenum format, GLenum type, int samples,
              bool depth);
};
