// One GLSL program holding exactly one fragment shader, compiled from a
// caller's prefix followed by the text of a shader file. Geometry reaches it
// through the fixed-function vertex stage (colour, texture coordinate set 0).
// Construction either returns a linked program or fails a runtime check.
#pragma once

#include <GL/glew.h>

class GLFragmentProgram {
public:
    GLFragmentProgram(const char* fileName, const char* prefix);
    ~GLFragmentProgram();
    GLFragmentProgram(const GLFragmentProgram&) = delete;
    GLFragmentProgram& operator=(const GLFragmentProgram&) = delete;

    // Points a sampler at a texture unit; a uniform the program lacks only warns.
    void setUniformInt(const char* name, GLint value);
    void bind();
    static void unbind();

    GLhandleARB shader;
    GLhandleARB program;
    const char* fileName; // not owned: callers pass string literals
};
