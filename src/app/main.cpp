// Jaglens: an 800 x 600 window comparing anti-aliasing techniques on six
// aliasing test scenes. A failed runtime check, or anything else that goes
// wrong once the window is up, ends in a report to error.log and standard
// error and exit status 1. Without an X display that offers OpenGL the
// viewer says why on standard error and exits with -1 (255).
#include <cstdio>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "app/Activity.h"
#include "app/Diagnostics.h"
#include "app/Timer.h"
#include "compare/GLManager.h"
#include "controls/Controls.h"
#include "gl/DriverCapabilities.h"

static void reportGlfwError(int code, const char* description)
{
    std::fprintf(stderr, "GLFW error %d: %s\n", code, description);
}

static int noDisplay()
{
    std::fprintf(stderr, "Jaglens needs an X display whose server offers OpenGL (GLX). Without one, run it on a "
                         "virtual X server: xvfb-run -a ./jaglens\n");
    return -1;
}

static int runViewer()
{
    glfwSetErrorCallback(reportGlfwError);
    if (!glfwInit())
        return noDisplay();
    glfwWindowHint(GLFW_RESIZABLE, GL_FALSE);
    GLFWwindow* window = glfwCreateWindow(800, 600, "Jaglens", NULL, NULL);
    if (!window) {
        glfwTerminate();
        return noDisplay();
    }
    glfwMakeContextCurrent(window);
    {
        const ActivityScope startingUp("starting up");
        RUNTIME_ASSERT(glewInit() == GLEW_OK, "Failed initializing GLEW");
        checkDriverCapabilities(TimerQueries::unused);
        glManager = new GLManager();
    }
    glfwSetKeyCallback(window, handleKey);
    while (!glfwWindowShouldClose(window)) {
        const ActivityScope drawing("drawing a frame");
        glManager->renderFrame();
        glfwSwapBuffers(window);
        glfwPollEvents();
    }
    glfwTerminate();
    return 0;
}

int main()
{
    openNullOntoClosedStandardStreams();
    return runReportingFailures(runViewer);
}
