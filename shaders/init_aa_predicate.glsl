// PXAA initialisation pass: edge flags of every pixel boundary, with polarity.
//
// Technique: morphological anti-aliasing on luma. A boundary between two
// 4-neighbours is an edge where their luma differs by more than
// EDGE_THRESHOLD (0.14, about 36 levels: below it the grain of textures and
// smooth shading, which blending would only blur). Each pixel describes its
// own bottom and left boundary; its top and right boundaries belong to the
// neighbours above and to the right. The polarity (which side is lighter)
// lets the fill pass end a run where the edge turns, as it does between the
// two sides of a line one pixel wide.
//
// Input:  unit 0, the luma image, fetched texel by texel (GL_NEAREST):
//         RGB colour, A = Rec. 709 luma.
// Output: gl_FragData[0] -> sourceH, what a search along a row boundary reads:
//           R = bottom boundary is an edge, this pixel the lighter side,
//           G = bottom boundary is an edge, this pixel the darker side,
//           B = left boundary is an edge (either polarity),
//           A = left boundary of the pixel below is an edge.
//         gl_FragData[1] -> sourceV, the same for a column boundary:
//           R = left boundary is an edge, this pixel the lighter side,
//           G = left boundary is an edge, this pixel the darker side,
//           B = bottom boundary is an edge (either polarity),
//           A = bottom boundary of the pixel to the left is an edge.
//         Every value is exactly 0 or 1, so that one bilinear fetch between
//         two texels reads the flags of both.
// FRAME_WIDTH, FRAME_HEIGHT: the texel grid; neighbours beyond the border are
// the border pixel itself, so no edge lies outside the image.
#extension GL_EXT_gpu_shader4 : enable

#define EDGE_THRESHOLD 0.14

uniform sampler2D lumaImage;

float lumaAt(ivec2 p)
{
    return texelFetch2D(lumaImage, clamp(p, ivec2(0), ivec2(FRAME_WIDTH - 1, FRAME_HEIGHT - 1)), 0).a;
}

float isEdge(float difference)
{
    return abs(difference) > EDGE_THRESHOLD ? 1.0 : 0.0;
}

// (this pixel lighter, this pixel darker) for its luma minus a neighbour's.
vec2 polarEdge(float difference)
{
    return vec2(difference > EDGE_THRESHOLD ? 1.0 : 0.0, difference < -EDGE_THRESHOLD ? 1.0 : 0.0);
}

void main()
{
    ivec2 p = ivec2(floor(gl_TexCoord[0].st * vec2(FRAME_WIDTH, FRAME_HEIGHT)));
    float self = lumaAt(p);
    float left = lumaAt(p + ivec2(-1, 0));
    float below = lumaAt(p + ivec2(0, -1));
    float belowLeft = lumaAt(p + ivec2(-1, -1));

    gl_FragData[0] = vec4(polarEdge(self - below), isEdge(self - left), isEdge(below - belowLeft));
    gl_FragData[1] = vec4(polarEdge(self - left), isEdge(self - below), isEdge(left - belowLeft));
}
