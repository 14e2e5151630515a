// Builds and tears down one configuration's buffers; the source name is defined ahead of the
// includes because app/Timer.h otherwise falls back to __FILE__ in check reports.
#define RUNTIME_CHECK_SOURCE "GLManager"
#include "compare/BufferSet.h"

#include "app/Timer.h"

void buildBufferSet(BufferSet& set, int width, int height, int sampleCount, PPAAMode mode)
{
    set.width = width;
    set.height = height;
    set.aaManager = new AAManager(width, height);
    set.aaManager->mode = mode;
    // A failed check throws here, leaving the later pointers null.
    RUNTIME_GL_ASSERT("Error initializing AA manager");
    set.mainBuffer = new GLRenderTexture(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, sampleCount, true);
    set.resolveBuffer = new GLRenderTexture(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
    set.outputBuffer = new GLRenderTexture(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, false);
    RUNTIME_GL_ASSERT("Error creating main buffers");
    set.taaStage = new TAAStage(width, height);
}

void deleteBufferSet(BufferSet& set)
{
    delete set.aaManager;
    delete set.mainBuffer;
    delete set.resolveBuffer;
    delete set.outputBuffer;
    delete set.taaStage;
    // Nulls the pointers, so built() turns false and a second call deletes nothing.
    set = BufferSet();
}
