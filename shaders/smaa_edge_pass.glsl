// SMAA 1x, pass 1 of 3: luma edge detection (HIGH preset).
//
// Technique: enhanced subpixel morphological anti-aliasing, single sample.
// A pixel gets an edge with its left or top neighbour where their luma
// (Rec. 709 weights 0.2126, 0.7152, 0.0722) differs by at least 0.1, unless a
// neighbouring edge is more than twice as strong (local contrast
// adaptation, factor 2.0), which drops weak edges beside strong ones.
//
// Input:  colorTex, unit 0 - the resolved frame, RGB colour; read texel by
//         texel, so its filter does not matter.
// Output: R = 1 where there is an edge between this pixel and its left
//         neighbour, G = 1 where there is one with the neighbour above on
//         screen; B = A = 0. Pixels without edges are discarded, so they
//         keep the target's clear value of zero.
// FRAME_WIDTH, FRAME_HEIGHT: size of the frame, to clamp neighbours at its
//   border as clamp-to-edge sampling would.
//
// The technique's "top" is the pixel above on screen. Texture row 0 is the
// bottom row here, so "above" is one row up.

uniform sampler2D colorTex;

out vec4 fragColor;

const float threshold = 0.1;
const float localContrastFactor = 2.0;
const vec3 lumaWeights = vec3(0.2126, 0.7152, 0.0722);

const ivec2 lastTexel = ivec2(FRAME_WIDTH - 1, FRAME_HEIGHT - 1);

// Luma of the pixel dx columns right and dy rows up, clamped to the frame.
// Unfiltered fetches: every tap is a texel centre, and they cost far less
// than bilinear ones on a software rasteriser.
float lumaAt(ivec2 pixel, int dx, int dy)
{
    return dot(texelFetch(colorTex, clamp(pixel + ivec2(dx, dy), ivec2(0), lastTexel), 0).rgb, lumaWeights);
}

void main()
{
    ivec2 pixel = ivec2(floor(gl_TexCoord[0].st * vec2(float(FRAME_WIDTH), float(FRAME_HEIGHT))));
    float luma = lumaAt(pixel, 0, 0);
    float lumaLeft = lumaAt(pixel, -1, 0);
    float lumaTop = lumaAt(pixel, 0, 1);

    vec2 delta = abs(luma - vec2(lumaLeft, lumaTop));
    vec2 edges = step(vec2(threshold), delta);
    if (edges.x + edges.y == 0.0)
        discard;

    // Strongest contrast around the two edges: the other two sides of this
    // pixel, and the far sides of the left and top neighbours.
    vec2 deltaRightBottom = abs(luma - vec2(lumaAt(pixel, 1, 0), lumaAt(pixel, 0, -1)));
    vec2 deltaBeyond = abs(vec2(lumaLeft, lumaTop) - vec2(lumaAt(pixel, -2, 0), lumaAt(pixel, 0, 2)));
    vec2 maxDelta = max(max(delta, deltaRightBottom), deltaBeyond);
    float strongest = max(maxDelta.x, maxDelta.y);

    edges *= step(vec2(strongest), localContrastFactor * delta);
    fragColor = vec4(edges, 0.0, 0.0);
}
