/*
 * Prepares the process-wide surroundings that tests run in and offers small file, shell and GL
 * helpers. stageWorkingDirectory makes a temporary directory, records its path, fills it through
 * copyRunData and enters it; removeWorkingDirectory later deletes the recorded path.
 * openHiddenWindow must come before the helpers that touch GL, since they need its current context
 * and the entry points GLEW loads.
 */
#include "support/GLTestContext.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testing_support {

static GLFWwindow* window = nullptr;
std::string temporaryDirectory;

GLFWwindow* testWindow() { return window; }
std::string stagedRunDirectory() { return JAGLENS_RUN_DIR; }
std::string workingDirectory() { return temporaryDirectory; }

void removeWorkingDirectory()
{
    // With an error code, remove_all reports a failed deletion here instead of throwing.
    std::error_code ignored;
    fs::remove_all(temporaryDirectory, ignored);
}

GLRenderTexture* newTargetFromImage(const Image& image)
{
    // The caller owns the returned target.
    GLRenderTexture* target =
        new GLRenderTexture(image.width, image.height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
    target->bindTexture(0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    image.rgba.data());
    return target;
}

std::vector<std::vector<GLuint>> liveGLObjects()
{
    typedef GLboolean(GLAPIENTRY * IsObject)(GLuint);
    const IsObject kinds[] = {glIsTexture, glIsFramebuffer, glIsRenderbuffer, glIsBuffer, glIsProgram, glIsShader};
    std::vector<std::vector<GLuint>> live;
    for (IsObject isObject : kinds) {
        live.emplace_back();
        // Name 0 is never an object. A name that was generated but never bound does not count as a
        // texture, framebuffer, renderbuffer or buffer yet.
        for (GLuint name = 1; name < 4096; ++name)
            if (isObject(name))
                live.back().push_back(name);
    }
    return live;
}

std::string readWholeFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string commandOutput(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[4096];
        // fread returns 0 at the end of the output, which ends the loop; a short chunk is appended
        // by its count.
        while (size_t count = fread(chunk, 1, sizeof(chunk), pipe))
            output.append(chunk, count);
        pclose(pipe);
    }
    return output;
}

void writeWholeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void copyRunData(const std::string& directory)
{
    const fs::path run = stagedRunDirectory();
    fs::create_directories(directory);
    // Without an overwrite option, copying onto a file that already exists throws.
    for (const char* entry : {"shaders", "textures", "font.ttf"})
        fs::copy(run / entry, fs::path(directory) / entry, fs::copy_options::recursive);
}

void stageWorkingDirectory()
{
    // mkdtemp replaces the X's in place, so this must be a writable array.
    char pattern[] = "/tmp/jaglens-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    temporaryDirectory = made;
    copyRunData(temporaryDirectory);
    fs::current_path(temporaryDirectory);
}

void openHiddenWindow()
{
    if (!glfwInit()) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "GLFW could not be initialised on X display %s\n", display ? display : "(none: DISPLAY is not set)");
        std::exit(2);
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    window = glfwCreateWindow(800, 600, "Jaglens tests", nullptr, nullptr);
    if (!window) {
        std::fprintf(stderr, "no GL window could be created\n");
        std::exit(2);
    }
    glfwMakeContextCurrent(window);
    if (glewInit() != GLEW_OK) {
        std::fprintf(stderr, "GLEW could not load the GL entry points\n");
        std::exit(2);
    }
    // glewInit can leave an error flag set; draining it keeps later glGetError checks from seeing
    // it.
    while (glGetError() != GL_NO_ERROR) {
    }
}

}  // namespace testing_support
