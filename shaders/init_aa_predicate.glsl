// PXAA initialisation pass: edge flags and boundary claims per pixel.
//
// Technique: morphological anti-aliasing on luma. A boundary between two
// pixels is an edge where their luma differs by more than EDGE_THRESHOLD.
// Every pixel with at least one edge "claims" exactly one of its four
// boundaries: the one whose run the fill pass will take its blend from. The
// score of a boundary is its contrast times (1 + the number of its two
// parallel neighbours that are edges too), so a pixel at the end of a long
// staircase step prefers the long run over the one-pixel riser; ties go to
// bottom, top, left, right in that order.
//
// Input:  unit 0, the luma image, fetched texel by texel (GL_NEAREST):
//         RGB colour, A = Rec. 709 luma.
// Output: gl_FragData[0] -> sourceH: R = edge on this pixel's bottom boundary,
//                                    G = pixel claims its bottom boundary,
//                                    B = pixel claims its top boundary, A = 0.
//         gl_FragData[1] -> sourceV: R = edge on this pixel's left boundary,
//                                    G = pixel claims its left boundary,
//                                    B = pixel claims its right boundary, A = 0.
//         Every value is exactly 0 or 1.
// FRAME_WIDTH, FRAME_HEIGHT: the texel grid; neighbours beyond the border are
// the border pixel itself, so no edge lies outside the image.
#extension GL_EXT_gpu_shader4 : enable

#define EDGE_THRESHOLD 0.1

uniform sampler2D lumaImage;

float lumaAt(ivec2 p)
{
    return texelFetch2D(lumaImage, clamp(p, ivec2(0), ivec2(FRAME_WIDTH - 1, FRAME_HEIGHT - 1)), 0).a;
}

float isEdge(float a, float b)
{
    return abs(a - b) > EDGE_THRESHOLD ? 1.0 : 0.0;
}

void main()
{
    ivec2 p = ivec2(floor(gl_TexCoord[0].st * vec2(FRAME_WIDTH, FRAME_HEIGHT)));

    // 3 x 3 neighbourhood: lXY with X, Y in {m (minus one), 0, p (plus one)}.
    float lmm = lumaAt(p + ivec2(-1, -1)), l0m = lumaAt(p + ivec2(0, -1)), lpm = lumaAt(p + ivec2(1, -1));
    float lm0 = lumaAt(p + ivec2(-1, 0)),  l00 = lumaAt(p),                 lp0 = lumaAt(p + ivec2(1, 0));
    float lmp = lumaAt(p + ivec2(-1, 1)),  l0p = lumaAt(p + ivec2(0, 1)),   lpp = lumaAt(p + ivec2(1, 1));

    float bottom = isEdge(l00, l0m), top = isEdge(l00, l0p);
    float left = isEdge(l00, lm0), right = isEdge(l00, lp0);

    float bottomRun = isEdge(lm0, lmm) + isEdge(lp0, lpm);
    float topRun = isEdge(lm0, lmp) + isEdge(lp0, lpp);
    float leftRun = isEdge(l0m, lmm) + isEdge(l0p, lmp);
    float rightRun = isEdge(l0m, lpm) + isEdge(l0p, lpp);

    vec4 score = vec4(bottom * abs(l00 - l0m) * (1.0 + bottomRun),
                      top * abs(l00 - l0p) * (1.0 + topRun),
                      left * abs(l00 - lm0) * (1.0 + leftRun),
                      right * abs(l00 - lp0) * (1.0 + rightRun));

    vec4 claim = vec4(0.0);
    float best = max(max(score.x, score.y), max(score.z, score.w));
    if (best > 0.0) {
        if (score.x == best)
            claim.x = 1.0;
        else if (score.y == best)
            claim.y = 1.0;
        else if (score.z == best)
            claim.z = 1.0;
        else
            claim.w = 1.0;
    }

    gl_FragData[0] = vec4(bottom, claim.x, claim.y, 0.0);
    gl_FragData[1] = vec4(left, claim.z, claim.w, 0.0);
}
