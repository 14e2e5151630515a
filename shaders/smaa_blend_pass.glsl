// SMAA 1x, pass 3 of 3: neighbourhood blending.
//
// Each pixel gathers the four weights that concern it - across its top and
// bottom edges and across its left and right edges - keeps the direction
// (vertical or horizontal) with the larger weight, and mixes itself with its
// two neighbours in that direction through two bilinear fetches offset by
// the weights. Pixels with no weight keep their colour exactly.
//
// Inputs: colorTex, unit 0 - the resolved frame, bilinear.
//         blendTex, unit 1 - output of the weight pass, read unfiltered: R, G =
//           weights across a pixel's top edge (what it takes from the pixel
//           above, what that one takes from it), B, A = the same across its
//           left edge.
// Output: the anti-aliased colour, alpha blended alike.
// FRAME_WIDTH, FRAME_HEIGHT: size of the frame, for the neighbour offsets and
//   the pixel index.
//
// Texture row 0 is the bottom row: the pixel above is +1 in t.

uniform sampler2D colorTex;
uniform sampler2D blendTex;

out vec4 fragColor;

const vec2 frameSize = vec2(float(FRAME_WIDTH), float(FRAME_HEIGHT));
const vec2 pixelSize = 1.0 / frameSize;
const ivec2 lastTexel = ivec2(FRAME_WIDTH - 1, FRAME_HEIGHT - 1);

// Unfiltered reads where no filtering is wanted: far cheaper than bilinear
// ones on a software rasteriser.
vec4 weightsOf(ivec2 pixel)
{
    return texelFetch(blendTex, clamp(pixel, ivec2(0), lastTexel), 0);
}

void main()
{
    vec2 texcoord = gl_TexCoord[0].st;
    ivec2 pixel = ivec2(floor(texcoord * frameSize));
    vec4 own = weightsOf(pixel);
    float fromAbove = own.r;
    float fromLeft = own.b;
    // The neighbour below holds the weights of this pixel's bottom edge, the
    // right neighbour those of its right edge.
    float fromBelow = weightsOf(pixel - ivec2(0, 1)).g;
    float fromRight = weightsOf(pixel + ivec2(1, 0)).a;

    if (fromAbove + fromLeft + fromBelow + fromRight < 1e-5) {
        fragColor = texelFetch(colorTex, pixel, 0);
        return;
    }

    // Both fetches lie on the chosen axis, each pulled towards one
    // neighbour by its weight; the weights then share the pixel.
    vec2 towards;
    vec2 away;
    vec2 share;
    if (max(fromRight, fromLeft) > max(fromBelow, fromAbove)) {
        towards = vec2(fromRight * pixelSize.x, 0.0);
        away = vec2(-fromLeft * pixelSize.x, 0.0);
        share = vec2(fromRight, fromLeft);
    } else {
        towards = vec2(0.0, -fromBelow * pixelSize.y);
        away = vec2(0.0, fromAbove * pixelSize.y);
        share = vec2(fromBelow, fromAbove);
    }
    share /= share.x + share.y;

    fragColor = share.x * textureLod(colorTex, texcoord + towards, 0.0)
              + share.y * textureLod(colorTex, texcoord + away, 0.0);
}
