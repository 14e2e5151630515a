// Motion of the scenes between two frames, for the temporal anti-aliasing's
// velocity pass. Each scene draws through one function (SceneDrawing.h) that
// computes its vertices from the animation time; given a SceneMotion, the
// same function also hands every vertex, in texture coordinate set 1, the
// object-space point it was at previousTime, and places that point with the
// scene's transform at previousTime in texture matrix 1, seen through the
// same camera. The fixed-function stage then delivers each fragment's
// previous clip position in gl_TexCoord[1].
#pragma once

#include <GL/glew.h>

struct SceneMotion {
    float previousTime;
    GLfloat projection[16];  // this frame's, jitter included, so that jitter cancels in the difference
    GLfloat view[16];

    // Takes the projection and modelview matrices the scenes start from.
    void captureCamera();
};

// Runs placeScene(), the scene's transform at the previous time, on texture
// matrix 1 after the camera; the modelview stays the current matrix.
template <class Placement>
void placePrevious(const SceneMotion& motion, Placement placeScene)
{
    glActiveTextureARB(GL_TEXTURE1);
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(motion.projection);
    glMultMatrixf(motion.view);
    placeScene();
    glMatrixMode(GL_MODELVIEW);
    glActiveTextureARB(GL_TEXTURE0);
}

// Where the next vertex was at the previous time, in object space.
inline void previousVertex(float x, float y, float z) { glMultiTexCoord3fARB(GL_TEXTURE1, x, y, z); }
