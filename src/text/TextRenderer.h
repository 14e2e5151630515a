// Single lines of text from a font atlas baked once out of "font.ttf".
//
// Positions are text units: x from 0 (left) to 2 * screenWidth (right) and
// y from 0 (top) to 2 * screenHeight (bottom) of the viewport, y on the
// baseline. They map straight to normalized device coordinates, so text
// covers the same part of the picture whatever the framebuffer's size.
//
// The caller sets 2D texturing, identity-like matrices over [-1, 1], no depth
// test, no program and the text colour. drawText leaves the atlas bound and
// blending disabled.
#pragma once

// Reads and bakes "font.ttf" and makes the atlas texture; drawText calls it
// on first use. A font file that can't be read, or a font that can't be
// baked safely, fails a runtime check naming the file.
void initFont();
void drawText(const char* text, float x, float y);
// Where drawText(text, x, y) ends on the right, in text units: the furthest
// right edge of its character quads that hold a glyph (x when none does).
float textRightEdge(const char* text, float x);
