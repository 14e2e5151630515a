// One configuration's buffers: the main buffer the frame is drawn into
// (multisampled when asked, with depth), the single-sample resolve and
// output buffers, and the AAManager, all of one size. The GLManager's own
// set lives in its fields; the split screen's comparison configuration owns
// another. A plain record of owning pointers: buildBufferSet makes a set,
// deleteBufferSet deletes one.
#pragma once

#include "gl/GLRenderTexture.h"
#include "ppaa/AAManager.h"

struct BufferSet {
    int width = 0;
    int height = 0;
    GLRenderTexture* mainBuffer = nullptr;
    GLRenderTexture* resolveBuffer = nullptr;
    GLRenderTexture* outputBuffer = nullptr;
    AAManager* aaManager = nullptr;

    bool built() const { return aaManager != nullptr; }
};

// The AAManager first, so that its shader and lookup failures are reported
// before any buffer is made; then the main, resolve and output buffers.
// Returns only a whole set: what was made before a failed check is deleted.
BufferSet buildBufferSet(int width, int height, int sampleCount, PPAAMode mode);
// Deletes whatever the set holds and leaves it empty.
void deleteBufferSet(BufferSet& set);
