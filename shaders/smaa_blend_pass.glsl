// SMAA 1x, pass 3 of 3: neighbourhood blending.
//
// Each pixel gathers the four weights that concern it - across its top and
// bottom edges and across its left and right edges - keeps the direction
// (vertical or horizontal) with the larger weight, and mixes itself with its
// two neighbours in that direction through two bilinear fetches offset by
// the weights. Pixels with no weight keep their colour exactly.
//
// Inputs: colorTex, unit 0 - the resolved frame, bilinear.
//         blendTex, unit 1 - output of the weight pass, bilinear: R, G =
//           weights across a pixel's top edge (what it takes from the pixel
//           above, what that one takes from it), B, A = the same across its
//           left edge.
// Output: the anti-aliased colour, alpha blended alike.
// FRAME_WIDTH, FRAME_HEIGHT: size of the frame, for the neighbour offsets.
//
// Texture row 0 is the bottom row: the pixel above is +1 in t.

uniform sampler2D colorTex;
uniform sampler2D blendTex;

out vec4 fragColor;

const vec2 pixelSize = vec2(1.0 / float(FRAME_WIDTH), 1.0 / float(FRAME_HEIGHT));

void main()
{
    vec2 texcoord = gl_TexCoord[0].st;
    vec4 own = textureLod(blendTex, texcoord, 0.0);
    float fromAbove = own.r;
    float fromLeft = own.b;
    // The neighbour below holds the weights of this pixel's bottom edge, the
    // right neighbour those of its right edge.
    float fromBelow = textureLod(blendTex, texcoord - vec2(0.0, pixelSize.y), 0.0).g;
    float fromRight = textureLod(blendTex, texcoord + vec2(pixelSize.x, 0.0), 0.0).a;

    if (fromAbove + fromLeft + fromBelow + fromRight < 1e-5) {
        fragColor = textureLod(colorTex, texcoord, 0.0);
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
