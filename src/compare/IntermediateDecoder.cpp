// Draws an intermediate image through a lookup table into a target of the same size. The table
// texture, program and target persist between calls: the target is remade only when the size
// changes and the table refilled only when the decoding does.
#define RUNTIME_CHECK_SOURCE "GLManager"
#include "compare/IntermediateDecoder.h"

#include <algorithm>
#include <vector>

#include "app/Timer.h"
#include "ppaa/FullscreenQuad.h"
#include "ppaa/PostProcessPass.h"

IntermediateDecoder::~IntermediateDecoder()
{
    delete decodedImage;
    delete decodeProgram;
    delete colourTable;
}

// The result stays the decoder's: the next call overwrites it, or deletes it if the size differs,
// so copy it before decoding again.
GLRenderTexture* IntermediateDecoder::decode(const AAIntermediateImage& image)
{
    if (!colourTable)
        colourTable = newPassTarget(256, 4);
    if (!decodeProgram) {
        decodeProgram = new GLFragmentProgram("shaders/decode_intermediate.glsl", "");
        decodeProgram->setUniformInt("image", 0);
        decodeProgram->setUniformInt("colours", 1);
    }
    if (!decodedImage || decodedImage->width != image.width || decodedImage->height != image.height) {
        delete decodedImage;
        // Cleared first so that, if newPassTarget throws, the destructor does not delete the old
        // target twice.
        decodedImage = nullptr;
        decodedImage = newPassTarget(image.width, image.height);
    }
    // Compared by address, so a decoding changed in place would not reach the table.
    if (tableDecoding != image.decoding) {
        const IntermediateColours table = intermediateColours(*image.decoding);
        // Starting at 255 leaves alpha opaque, since only three bytes per texel are copied.
        // Channel 2, stored byte 10 is texel 522, at offset 2088.
        std::vector<uint8_t> texels(256 * 4 * 4, 255);
        for (int channel = 0; channel < 4; ++channel)
            for (int stored = 0; stored < 256; ++stored)
                std::copy_n(table.colours[channel][stored], 3, &texels[size_t(channel * 256 + stored) * 4]);
        colourTable->bindTexture(0);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 4, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        tableDecoding = image.decoding;
    }

    decodedImage->makeCurrent();
    glViewport(0, 0, image.width, image.height);
    // Binds to the active unit, which must be 0, where the program's image sampler reads.
    glBindTexture(GL_TEXTURE_2D, image.texture);
    colourTable->bindTexture(1);
    decodeProgram->bind();
    drawFullscreenQuad();
    decodeProgram->unbind();
    decodedImage->release();
    RUNTIME_GL_ASSERT("Decoding the intermediate image \"" << image.name << "\" failed");
    return decodedImage;
}
