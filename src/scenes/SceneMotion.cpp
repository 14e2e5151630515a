/*
 * Reads the current GL matrices, so call it before a scene adds its transform.
 */
#include "scenes/SceneMotion.h"

void SceneMotion::captureCamera()
{
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
}
