// Test harness: every test process runs in its own temporary working
// directory holding a copy of the staged shaders/, textures/ and font.ttf
// (nothing else a user's run left there), with a hidden 800 x 600 GLFW
// window whose compatibility context is current (Mesa llvmpipe under Xvfb).
// Helpers read framebuffers back into images.
#pragma once

#include <string>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "gl/GLRenderTexture.h"
#include "gl/RGBAImage.h"
#include "ppaa/FullscreenQuad.h"

namespace testing_support {

// The program's picture type: RGBA8, row 0 at the bottom as GL delivers it.
using Image = RGBAImage;

// Copies the data a run needs (shaders/, textures/, font.ttf), and nothing
// else a user's run left there, from the staged run directory into
// `directory`, which is created if needed.
void copyRunData(const std::string& directory);
// Copies the run data into a new temporary directory and makes it current.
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
inline Image readFramebuffer(GLuint framebuffer, int width, int height)
{
    return RGBAImage::readFramebuffer(framebuffer, width, height);
}
inline Image readTarget(GLRenderTexture* target) { return RGBAImage::readBack(*target); }
// A single-sample RGBA8 target holding the image.
GLRenderTexture* newTargetFromImage(const Image& image);
// The GL state the post-process stage expects (framebuffer 0, viewport,
// orthographic [-1, 1]^2, ...), from the post-process code itself.
using ::setPostProcessState;

// Every GL object name in use, by kind (textures, framebuffers, renderbuffers,
// buffers, programs, shaders), over a generous range of names.
std::vector<std::vector<GLuint>> liveGLObjects();

std::string readWholeFile(const std::string& path);
// What a shell command printed on standard output.
std::string commandOutput(const std::string& command);
void writeWholeFile(const std::string& path, const std::string& bytes);

}  // namespace testing_support
