// One colour texture with its own framebuffer and an optional depth
// renderbuffer: every off-screen target and every texture of the program.
// samples == 1 makes a GL_TEXTURE_2D, any other count a multisample texture.
// A second constructor loads an image file; saveToPNG reads a target back
// into a new PNG file.
#pragma once

#include <string>

#include <GL/glew.h>

#include "app/OutputFile.h"

class GLRenderTexture {
public:
    GLRenderTexture(int width, int height, GLenum internalFormat, GLenum format, GLenum type,
                    int samples, bool depth);
    // Decodes an image file (gl/ImageFile.h) into a single-sample texture no
    // larger than the driver takes, in the file's component count: 1 and 2
    // components sample as grey and grey with alpha (R, R, R, 1 and R, R, R, G).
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

    // The framebuffer read back and saved as a PNG file of `components`
    // (3 or 4) 8-bit channels per pixel, top row first: encoded whole before
    // any file is touched, then written as a new file at path, or at the
    // next free numbered name when path is taken (app/OutputFile.h), never
    // replacing a file. Error ENOMEM when the encoder fails.
    NewFile saveToPNG(const char* path, int components);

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
    // The framebuffer read back and encoded as a PNG file's bytes; empty when the encoder fails.
    std::string encodePNG(int components);
    void init(int width, int height, GLenum internalFormat, GLenum format, GLenum type, int samples,
              bool depth);
};
