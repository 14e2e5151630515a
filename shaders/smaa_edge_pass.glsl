// SMAA 1x, pass 1 of 3: luma edge detection (HIGH preset).
//
// Technique: enhanced subpixel morphological anti-aliasing, single sample.
// A pixel gets an edge with its left or top neighbour where their luma
// (Rec. 709 weights 0.2126, 0.7152, 0.0722) differs by at least 0.1, unless a
// neighbouring edge is more than twice as strong (local contrast
// adaptation, factor 2.0), which drops weak edges beside strong ones.
//
// Input:  colorTex, unit 0 - the resolved frame, RGB colour, bilinear.
// Output: R = 1 where there is an edge between this pixel and its left
//         neighbour, G = 1 where there is one with the neighbour above on
//         screen; B = A = 0. Pixels without edges are discarded, so they
//         keep the target's clear value of zero.
// FRAME_WIDTH, FRAME_HEIGHT: size of the frame, for the pixel steps.
//
// The technique's "top" is the pixel above on screen. Texture row 0 is the
// bottom row here, so "above" is +1 in t.

uniform sampler2D colorTex;

out vec4 fragColor;

const vec2 pixelSize = vec2(1.0 / float(FRAME_WIDTH), 1.0 / float(FRAME_HEIGHT));
const float threshold = 0.1;
const float localContrastFactor = 2.0;
const vec3 lumaWeights = vec3(0.2126, 0.7152, 0.0722);

// Luma of the pixel dx columns right and dy rows up from texcoord.
float lumaAt(vec2 texcoord, float dx, float dy)
{
    return dot(textureLod(colorTex, texcoord + vec2(dx, dy) * pixelSize, 0.0).rgb, lumaWeights);
}

void main()
{
    vec2 texcoord = gl_TexCoord[0].st;
    float luma = lumaAt(texcoord, 0.0, 0.0);
    float lumaLeft = lumaAt(texcoord, -1.0, 0.0);
    float lumaTop = lumaAt(texcoord, 0.0, 1.0);

    vec2 delta = abs(luma - vec2(lumaLeft, lumaTop));
    vec2 edges = step(vec2(threshold), delta);
    if (edges.x + edges.y == 0.0)
        discard;

    // Strongest contrast around the two edges: the other two sides of this
    // pixel, and the far sides of the left and top neighbours.
    vec2 deltaRightBottom = abs(luma - vec2(lumaAt(texcoord, 1.0, 0.0), lumaAt(texcoord, 0.0, -1.0)));
    vec2 deltaBeyond = abs(vec2(lumaLeft, lumaTop) - vec2(lumaAt(texcoord, -2.0, 0.0), lumaAt(texcoord, 0.0, 2.0)));
    vec2 maxDelta = max(max(delta, deltaRightBottom), deltaBeyond);
    float strongest = max(maxDelta.x, maxDelta.y);

    edges *= step(vec2(strongest), localContrastFactor * delta);
    fragColor = vec4(edges, 0.0, 0.0);
}
