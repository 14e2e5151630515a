// PXAA initialisation pass: for every pixel boundary, whether it is an edge,
// which side is lighter, how far the edges crossing it reach, and whether it
// borders a feature one pixel thin or lies in a stripe pattern.
//
// Technique: morphological anti-aliasing on luma. A boundary between two
// 4-neighbours is an edge where their luma differs by more than
// EDGE_THRESHOLD (0.14, about 36 levels: below it lie the grain of textures
// and smooth shading, which blending would only blur). Each pixel describes
// its own bottom boundary (for runs along rows) and its left boundary (for
// runs along columns); the top and right ones belong to the neighbours above
// and to the right. Everything the fill pass needs at a run end is worked
// out here once per pixel, from the luma around it, instead of being
// searched for by every fragment that reaches that end:
// - the polarity, so that a run ends where the edge turns, as it does
//   between the two sides of a line one pixel wide;
// - the risers: the crossing edges at the boundary before this texel along
//   the run, on this pixel's side (growing away from the run's boundary) and
//   on the far pixel's side, with their length up to 3 pixels, counted while
//   the polarity stays the same;
// - thin features: a pixel of the boundary also differs, the same way, from
//   its other neighbour on the same axis, so it is one pixel thin there (a
//   stem, a wire); where both pixels are, the picture alternates pixel by
//   pixel: a stripe pattern.
//
// Input:  unit 0, the luma image, fetched texel by texel (GL_NEAREST):
//         RGB colour, A = Rec. 709 luma.
// Output: two textures of small integer levels (value = level / 255):
//         gl_FragData[0] -> sourceH, for the bottom boundary (runs along rows):
//           R = 0 no edge, 1 this pixel is the lighter side, 2 the darker,
//           G = length (0 to 3) of the edge on this pixel's left boundary
//               and upwards: the riser on this pixel's side,
//           B = the same from the left boundary of the pixel below,
//               downwards: the riser on the far side,
//           A = 1 both pixels are one pixel thin (a stripe pattern),
//               2 only this pixel, 3 only the pixel below, 0 neither.
//         gl_FragData[1] -> sourceV, for the left boundary (runs along columns):
//           R = 0 no edge, 1 this pixel is the lighter side, 2 the darker,
//           G = length (0 to 3) of the edge on this pixel's bottom boundary
//               and rightwards,
//           B = the same from the bottom boundary of the left neighbour,
//               leftwards,
//           A = 1 both pixels are one pixel thin (a stripe pattern),
//               2 only this pixel, 3 only the left neighbour, 0 neither.
// FRAME_WIDTH, FRAME_HEIGHT: the texel grid. Beyond the border the picture
// goes on as its border pixels (as GL_CLAMP_TO_EDGE would): no edge crosses
// the border, and a crossing edge that reaches it counts as going on.
#extension GL_EXT_gpu_shader4 : enable

#define EDGE_THRESHOLD 0.14

uniform sampler2D lumaImage;

// Luma of p, of the nearest border pixel beyond the border.
float lumaAt(ivec2 p)
{
    return texelFetch2D(lumaImage, clamp(p, ivec2(0), ivec2(FRAME_WIDTH - 1, FRAME_HEIGHT - 1)), 0).a;
}

// +1 where a pixel of luma a is the lighter side of an edge to a pixel of
// luma b, -1 the darker side, 0 no edge.
float edgeSign(float a, float b)
{
    float difference = a - b;
    return step(EDGE_THRESHOLD, difference) - step(EDGE_THRESHOLD, -difference);
}

// Length of a crossing edge from the signs of its first three units.
float riserLength(float first, float second, float third)
{
    return first == 0.0 ? 0.0 : (second != first ? 1.0 : (third != first ? 2.0 : 3.0));
}

float polarityLevel(float sign)
{
    return sign > 0.0 ? 1.0 : (sign < 0.0 ? 2.0 : 0.0);
}

// Levels of one boundary between `self` and `other`; ahead and beyond lie
// past `self` and `other` on the same axis, crossing* are the signs of the
// crossing units on this pixel's side and the far side, outwards.
vec4 boundaryLevels(float self, float other, float ahead, float beyond, vec3 crossingNear, vec3 crossingFar)
{
    float sign = edgeSign(self, other);
    bool nearThin = sign != 0.0 && edgeSign(self, ahead) == sign;
    bool farThin = sign != 0.0 && edgeSign(other, beyond) == -sign;
    float pattern = nearThin && farThin ? 1.0 : (nearThin ? 2.0 : (farThin ? 3.0 : 0.0));
    return vec4(polarityLevel(sign), riserLength(crossingNear.x, crossingNear.y, crossingNear.z),
                riserLength(crossingFar.x, crossingFar.y, crossingFar.z), pattern) / 255.0;
}

void main()
{
    ivec2 p = ivec2(floor(gl_TexCoord[0].st * vec2(FRAME_WIDTH, FRAME_HEIGHT)));

    // Columns x - 1 and x, rows y - 3 to y + 2; rows y - 1 and y, columns x - 3 to x + 2.
    float column[6], leftColumn[6], row[6], belowRow[6];
    for (int i = 0; i < 6; ++i) {
        column[i] = lumaAt(p + ivec2(0, i - 3));
        leftColumn[i] = lumaAt(p + ivec2(-1, i - 3));
    }
    for (int i = 0; i < 6; ++i) {
        bool fetched = i == 2 || i == 3;
        row[i] = fetched ? (i == 2 ? leftColumn[3] : column[3]) : lumaAt(p + ivec2(i - 3, 0));
        belowRow[i] = fetched ? (i == 2 ? leftColumn[2] : column[2]) : lumaAt(p + ivec2(i - 3, -1));
    }

    // Signs of the left boundaries of column x (rows y - 3 to y + 2) and of
    // the bottom boundaries of row y (columns x - 3 to x + 2).
    float leftSign[6], bottomSign[6];
    for (int i = 0; i < 6; ++i) {
        leftSign[i] = edgeSign(column[i], leftColumn[i]);
        bottomSign[i] = edgeSign(row[i], belowRow[i]);
    }

    gl_FragData[0] = boundaryLevels(column[3], column[2], column[4], column[1],
                                    vec3(leftSign[3], leftSign[4], leftSign[5]),
                                    vec3(leftSign[2], leftSign[1], leftSign[0]));
    gl_FragData[1] = boundaryLevels(row[3], row[2], row[4], row[1],
                                    vec3(bottomSign[3], bottomSign[4], bottomSign[5]),
                                    vec3(bottomSign[2], bottomSign[1], bottomSign[0]));
}
