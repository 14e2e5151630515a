// One configuration's buffers: the main buffer the frame is drawn into
// (multisampled when asked, with depth), the single-sample resolve and
// output buffers, and the AAManager, all of one size. The GLManager's own
// set lives in its fields; the split screen's comparison configuration owns
// another. A plain record of owning pointers: buildBufferSet fills one,
// deleteBufferSet empties one.
#pragma once

#include "gl/GLRenderTexture.h"
#include "ppaa/AAManager.h"
#include "taa/TAAStage.h"

struct BufferSet {
    int width = 0;
    int height = 0;
    GLRenderTexture* mainBuffer = nullptr;
    GLRenderTexture* resolveBuffer = nullptr;
    GLRenderTexture* outputBuffer = nullptr;
    AAManager* aaManager = nullptr;
    // Temporal anti-aliasing at the set's size, used while its configuration has it on.
    TAAStage* taaStage = nullptr;

    bool built() const { return aaManager && mainBuffer && resolveBuffer && outputBuffer && taaStage; }
};

// Fills an empty set: the AAManager first, so that its shader and lookup
// failures are reported before any buffer is made, then the main, resolve
// and output buffers, then the temporal anti-aliasing stage. A failed check leaves what was made in the set, for
// its owner to delete.
void buildBufferSet(BufferSet& set, int width, int height, int sampleCount, PPAAMode mode);
// Deletes whatever the set holds and leaves it empty.
void deleteBufferSet(BufferSet& set);
