/*
 * Keeps posted messages and moves them frame by frame: draw() and advance() share runFrame(), told
 * only whether to paint. The band goes down first, at the height the previous frame left, and the
 * lines over it. Messages aren't erased; firstVisible moves past those that have left.
 */
#include "text/MessageOverlay.h"

#include <GL/glew.h>

#include "text/TextRenderer.h"

MessageOverlay& MessageOverlay::instance()
{
    static MessageOverlay* overlay = new MessageOverlay();
    return *overlay;
}

void MessageOverlay::post(const std::string& text)
{
    messages.push_back(OverlayMessage{Timer(), text, -1.0f});
}

void MessageOverlay::drawBand()
{
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    const double bottom = 1.0 - double(bandHeight / float(screenHeight));
    glBegin(GL_QUADS);
    glColor4d(0, 0, 0, 0.5);
    glVertex2d(-1, 1);
    glVertex2d(1, 1);
    glVertex2d(1, bottom);
    glVertex2d(-1, bottom);
    glColor4d(1, 1, 1, 1); // the colour of the message lines
    glEnd();
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
}

void MessageOverlay::draw()
{
    runFrame(true);
}

void MessageOverlay::advance()
{
    runFrame(false);
}

void MessageOverlay::runFrame(bool drawing)
{
    if (drawing && bandHeight > 0.0f)
        drawBand();

    const size_t count = messages.size();
    if (count - firstVisible > maxLines)
        firstVisible = unsigned(count - maxLines);

    float next = 0.0f;
    for (size_t i = firstVisible; i < count; ++i) {
        OverlayMessage& message = messages[i];
        // A line first appears right in its slot, then covers a fifth of the remaining way per
        // frame: from 47 towards 0 it goes to 37.6, then 30.08.
        if (message.y < 0.0f)
            message.y = next;
        else
            message.y = message.y + (next - message.y) * glideFactor;
        if (drawing)
            drawText(message.text.c_str(), textX, message.y + baselineBelowSlot);
        if (message.timer.elapsedMicroseconds() > lifetimeMicroseconds)
            firstVisible = unsigned(i + 1);
        else
            next = message.y + slotSpacing;
    }

    // Zero means that no line is left, as one that stays adds at least 47; one settled line gives
    // a band of 57.
    if (next != 0.0f)
        bandHeight = next + bandMargin;
    else if (bandHeight > bandThreshold)
        bandHeight *= bandShrinkFactor;
    else
        bandHeight = 0.0f;
}
