// Test harness: every test process runs in its own temporary working
// directory holding the staged shaders/, textures/ and font.ttf, with a
// hidden 800 x 600 GLFW window whose compatibility context is current
// (Mesa llvmpipe under Xvfb). Helpers read framebuffers back into images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "gl/GLRenderTexture.h"
#include "ppaa/FullscreenQuad.h"

namespace testing_support {

// RGBA8 pixels, row 0 at the bottom as GL delivers them.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    uint8_t* at(int x, int y) { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

// Copies the staged run directory into a new temporary directory and makes it current.
void stageWorkingDirectory();
void removeWorkingDirectory();
// Opens the hidden 800 x 600 window with a current compatibility context.
void openHiddenWindow();

GLFWwindow* testWindow();
// The staged run directory the temporary working directory was made from.
std::string stagedRunDirectory();
// The temporary working directory of this test process.
std::string workingDirectory();

// Reads colour attachment 0 of a framebuffer (0: the window's back buffer).
Image readFramebuffer(GLuint framebuffer, int width, int height);
Image readTarget(GLRenderTexture* target);
// A single-sample RGBA8 target holding the image.
GLRenderTexture* newTargetFromImage(const Image& image);
// The GL state the post-process stage expects (framebuffer 0, viewport,
// orthographic [-1, 1]^2, ...), from the post-process code itself.
using ::setPostProcessState;

// Every GL object name in use, by kind (textures, framebuffers, renderbuffers,
// buffers, programs, shaders), over a generous range of names.
std::vector<std::vector<GLuint>> liveGLObjects();

std::string readWholeFile(const std::string& path);
void writeWholeFile(const std::string& path, const std::string& bytes);

}  // namespace testing_support
