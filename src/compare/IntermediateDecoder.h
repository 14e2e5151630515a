// The intermediate views' decoding: an intermediate image of a chain, drawn
// at its own size into legible colours by shaders/decode_intermediate.glsl
// through a 256 x 4 table of what each stored byte of each channel adds
// (intermediateColours, ppaa/IntermediateImages.h). Everything is made by
// the first decode, since only an intermediate view needs it.
#pragma once

#include "gl/GLFragmentProgram.h"
#include "gl/GLRenderTexture.h"
#include "ppaa/IntermediateImages.h"

class IntermediateDecoder {
public:
    IntermediateDecoder() = default;
    ~IntermediateDecoder();
    IntermediateDecoder(const IntermediateDecoder&) = delete;
    IntermediateDecoder& operator=(const IntermediateDecoder&) = delete;

    // Decodes the image at its own size into decodedImage and returns that.
    GLRenderTexture* decode(const AAIntermediateImage& image);

    GLRenderTexture* decodedImage = nullptr;  // remade to the size of the image decoded
    GLFragmentProgram* decodeProgram = nullptr;
    GLRenderTexture* colourTable = nullptr;  // 256 x 4: row c, column s the colour stored byte s of channel c adds
    const IntermediateDecoding* tableDecoding = nullptr;  // the decoding colourTable holds
};
