// Jaglens: an 800 x 600 window comparing anti-aliasing techniques on six
// aliasing test scenes. A failed runtime check has already written its report
// to error.log and standard error; the process then exits with status 1.
#include <cstdlib>
#include <stdexcept>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "app/Timer.h"
#include "compare/GLManager.h"
#include "controls/Controls.h"

static int runViewer()
{
    if (!glfwInit())
        return -1;
    glfwWindowHint(GLFW_RESIZABLE, GL_FALSE);
    GLFWwindow* window = glfwCreateWindow(800, 600, "Jaglens", NULL, NULL);
    if (!window) {
        glfwTerminate();
        return -1;
    }
    glfwMakeContextCurrent(window);
    RUNTIME_ASSERT(glewInit() == GLEW_OK, "Failed initializing GLEW");

    glManager = new GLManager();
    glfwSetKeyCallback(window, handleKey);
    while (!glfwWindowShouldClose(window)) {
        glManager->renderFrame();
        glfwSwapBuffers(window);
        glfwPollEvents();
    }
    glfwTerminate();
    return 0;
}

int main()
{
    try {
        return runViewer();
    } catch (const std::runtime_error&) {
        return EXIT_FAILURE;
    }
}
