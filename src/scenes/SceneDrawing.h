// The six scenes at animation time t, each from its own formulas, which the
// picture and the temporal anti-aliasing's velocity pass share. Without
// motion a scene draws its picture exactly as GLManager's scene methods do;
// with motion it draws the same batches and vertices for the velocity pass
// (SceneMotion.h): no shader or colour of its own, only what decides which
// fragments exist (the fence's alpha test on its texture on unit 0).
#pragma once

#include "gl/GLFragmentProgram.h"
#include "gl/GLRenderTexture.h"
#include "scenes/SceneMotion.h"

void drawTransparency(float t, bool alphaToCoverage, GLRenderTexture* fence, const SceneMotion* motion);
void drawGeometry2D(float t, const SceneMotion* motion);
void drawSubpixel(float t, const SceneMotion* motion);
void drawGeometry3D(float t, const SceneMotion* motion);
void drawTexture(float t, GLRenderTexture* grass, const SceneMotion* motion);
void drawShader(float t, GLFragmentProgram* sine, const SceneMotion* motion);
