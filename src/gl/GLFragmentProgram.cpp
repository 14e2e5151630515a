#include "gl/GLFragmentProgram.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/Diagnostics.h"
#include "app/Timer.h"
#include "app/stuff.h"

// The GLSL version a prefix selects with its #version line; 110 without one.
static int glslVersion(const char* prefix)
{
    int version = 110;
    std::sscanf(prefix, " #version %d", &version);
    return version;
}

// Whether a shader's compile status or a program's link status is set.
static bool statusSet(GLhandleARB object, GLenum status)
{
    GLint value = 0;
    glGetObjectParameterivARB(object, status, &value);
    return value != 0;
}

// What the compiler or linker said about a shader or program.
static std::string infoLog(GLhandleARB object)
{
    GLcharARB log[4096];
    log[0] = '\0';
    glGetInfoLogARB(object, sizeof(log), NULL, log);
    return log;
}

GLFragmentProgram::GLFragmentProgram(const char* fileName, const char* prefix)
    : shader(0), program(0), fileName(fileName)
{
    program = glCreateProgramObjectARB();

    const int size = fileSize(fileName);
    std::vector<char> text(size_t(size) + 1);
    readFile(fileName, text.data(), size);
    // The compiler reads a source up to its first zero byte: the text behind one would be dropped unseen.
    const size_t textLength = std::strlen(text.data());
    RUNTIME_ASSERT(textLength == size_t(size), "Shader file \"" << escapeControlBytes(fileName)
                                                                 << "\" holds a zero byte at byte " << textLength
                                                                 << " of its " << size << "; a shader is text.");

    shader = glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);
    RUNTIME_GL_ASSERT("Error creating shader object for " << fileName);

    // Prefix and file text are one source to the compiler, joined with nothing
    // between. So that compile errors give the file's own line numbers, a #line
    // directive follows the prefix's last line break; whatever comes after that
    // break shares the file's first line. Before GLSL 3.30 "#line N" numbers
    // the next line N + 1, from 3.30 on N.
    if (const char* lastLineBreak = std::strrchr(prefix, '\n')) {
        const std::string prefixLines(prefix, lastLineBreak + 1);
        const char* lineDirective = glslVersion(prefix) >= 330 ? "#line 1\n" : "#line 0\n";
        const GLcharARB* sources[4] = {prefixLines.c_str(), lineDirective, lastLineBreak + 1, text.data()};
        glShaderSourceARB(shader, 4, sources, NULL);
    } else {
        const GLcharARB* sources[2] = {prefix, text.data()};
        glShaderSourceARB(shader, 2, sources, NULL);
    }
    RUNTIME_GL_ASSERT("Error setting shader source for " << fileName);
    std::vector<char>().swap(text);

    glCompileShaderARB(shader);
    if (!statusSet(shader, GL_OBJECT_COMPILE_STATUS_ARB))
        RUNTIME_ASSERT(false, "Shader compilation error - shader file: " << fileName << "\n" << infoLog(shader));

    glAttachObjectARB(program, shader);
    RUNTIME_GL_ASSERT("Error attaching fragment shader.");

    glLinkProgramARB(program);
    if (!statusSet(program, GL_OBJECT_LINK_STATUS_ARB))
        RUNTIME_ASSERT(false, "Program object linking error: - shader file: " << fileName << "\n" << infoLog(program));
}

GLFragmentProgram::~GLFragmentProgram()
{
    if (program)
        glDeleteObjectARB(program);
    if (shader)
        glDeleteObjectARB(shader);
}

void GLFragmentProgram::setUniformInt(const char* name, GLint value)
{
    bind();
    GLint location = glGetUniformLocationARB(program, name);
    if (location < 0) {
        warn(formatString("Warning: Pixelshader %s: Could not find int Uniform \"%s\", parameter NOT set.",
                          fileName, name));
    } else {
        glUniform1iARB(location, value);
    }
    unbind();
}

void GLFragmentProgram::bind()
{
    glUseProgramObjectARB(program);
}

void GLFragmentProgram::unbind()
{
    glUseProgramObjectARB(0);
}
