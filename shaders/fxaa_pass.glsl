// FXAA pass: fast approximate anti-aliasing, version 3.11 "quality" variant,
// at its top quality preset 39 (no dither: twelve search taps each way along
// an edge, strides 1, 1, 1, 1, 1, 1.5, 2, 2, 2, 2, 4, 8 pixels).
//
// Thresholds: relative edge threshold 0.125 of the local maximum luma,
// absolute threshold 0.0312 (dark edges below it are left alone),
// sub-pixel aliasing removal 0.75 (the published default amount).
//
// Input:  source (unit 0), the luma image: RGB = the frame's colour,
//         A = its luma. Bilinear filtering and clamp to edge are expected:
//         the edge search reads two rows at once through taps placed half a
//         pixel onto the edge. The 3x3 neighbourhood is read texel by texel.
// Output: RGB = the anti-aliased colour, A = 1. Pixels below the edge
//         thresholds keep their colour exactly.
// FRAME_WIDTH and FRAME_HEIGHT give the size of one pixel in texture
// coordinates and the last texel; gl_TexCoord[0] hits the pixel centre.
#extension GL_ARB_shader_texture_lod : enable
#extension GL_EXT_gpu_shader4 : enable

uniform sampler2D source;

const float edgeThreshold = 0.125;
const float edgeThresholdMin = 0.0312;
const float subpixQuality = 0.75;
const int searchSteps = 12;

const vec2 frameSize = vec2(float(FRAME_WIDTH), float(FRAME_HEIGHT));
const vec2 pixel = 1.0 / frameSize;
const ivec2 lastTexel = ivec2(FRAME_WIDTH - 1, FRAME_HEIGHT - 1);

// Bilinear: between texel centres it averages the texels around.
float lumaAt(vec2 pos)
{
    return texture2DLod(source, pos, 0.0).a;
}

// One neighbour, clamped at the border like the bilinear taps.
float lumaAt(ivec2 texel, int dx, int dy)
{
    return texelFetch2D(source, clamp(texel + ivec2(dx, dy), ivec2(0), lastTexel), 0).a;
}

// Distance of search step i in pixels: single pixels first, then growing
// strides so that long, shallow edges are followed within twelve taps.
float searchStride(int i)
{
    if (i <= 4)
        return 1.0;
    if (i == 5)
        return 1.5;
    if (i <= 9)
        return 2.0;
    if (i == 10)
        return 4.0;
    return 8.0;
}

void main()
{
    vec2 posM = gl_TexCoord[0].st;
    ivec2 texelM = ivec2(floor(posM * frameSize));
    vec4 colorM = texelFetch2D(source, texelM, 0);
    float lumaM = colorM.a;
    float lumaS = lumaAt(texelM, 0, 1);
    float lumaE = lumaAt(texelM, 1, 0);
    float lumaN = lumaAt(texelM, 0, -1);
    float lumaW = lumaAt(texelM, -1, 0);

    // Local contrast of the cross; flat or faint pixels leave untouched.
    float rangeMax = max(max(lumaN, lumaW), max(lumaE, max(lumaS, lumaM)));
    float rangeMin = min(min(lumaN, lumaW), min(lumaE, min(lumaS, lumaM)));
    float range = rangeMax - rangeMin;
    if (range < max(edgeThresholdMin, rangeMax * edgeThreshold)) {
        gl_FragColor = vec4(colorM.rgb, 1.0);
        return;
    }

    float lumaNW = lumaAt(texelM, -1, -1);
    float lumaSE = lumaAt(texelM, 1, 1);
    float lumaNE = lumaAt(texelM, 1, -1);
    float lumaSW = lumaAt(texelM, -1, 1);

    // Edge orientation from the second differences of the 3x3 block, the
    // centre row and column counted twice. A horizontal edge (luma changing
    // along y) is searched along x.
    float edgeHorz = abs(lumaNW + lumaSW - 2.0 * lumaW)
                   + 2.0 * abs(lumaN + lumaS - 2.0 * lumaM)
                   + abs(lumaNE + lumaSE - 2.0 * lumaE);
    float edgeVert = abs(lumaNW + lumaNE - 2.0 * lumaN)
                   + 2.0 * abs(lumaW + lumaE - 2.0 * lumaM)
                   + abs(lumaSW + lumaSE - 2.0 * lumaS);
    bool horzSpan = edgeHorz >= edgeVert;

    // Sub-pixel aliasing: how far the pixel stands out from its low-passed
    // neighbourhood, relative to the local contrast.
    float lumaAverage = (2.0 * (lumaN + lumaS + lumaW + lumaE) + lumaNW + lumaNE + lumaSW + lumaSE) / 12.0;
    float subpixC = clamp(abs(lumaAverage - lumaM) / range, 0.0, 1.0);
    float subpixF = (-2.0 * subpixC + 3.0) * subpixC * subpixC;
    float subpixOffset = subpixF * subpixF * subpixQuality;

    // The side of the edge: the perpendicular neighbour with the steeper step.
    float lumaNeg = horzSpan ? lumaN : lumaW;
    float lumaPos = horzSpan ? lumaS : lumaE;
    float gradientNeg = abs(lumaNeg - lumaM);
    float gradientPos = abs(lumaPos - lumaM);
    bool pairNeg = gradientNeg >= gradientPos;
    float gradientScaled = 0.25 * max(gradientNeg, gradientPos);
    float lumaEdgeAverage = 0.5 * (lumaM + (pairNeg ? lumaNeg : lumaPos));
    float lengthSign = (horzSpan ? pixel.y : pixel.x) * (pairNeg ? -1.0 : 1.0);
    bool lumaMBelowEdge = lumaM - lumaEdgeAverage < 0.0;

    // Walk both ways along the edge, half a pixel onto it, until the
    // averaged luma leaves the edge's by a quarter of the step.
    vec2 posB = posM;
    vec2 along;
    if (horzSpan) {
        posB.y += 0.5 * lengthSign;
        along = vec2(pixel.x, 0.0);
    } else {
        posB.x += 0.5 * lengthSign;
        along = vec2(0.0, pixel.y);
    }
    vec2 posNeg = posB - along;
    vec2 posPos = posB + along;
    float lumaEndNeg = lumaAt(posNeg) - lumaEdgeAverage;
    float lumaEndPos = lumaAt(posPos) - lumaEdgeAverage;
    bool doneNeg = abs(lumaEndNeg) >= gradientScaled;
    bool donePos = abs(lumaEndPos) >= gradientScaled;
    for (int i = 1; i < searchSteps; ++i) {
        float stride = searchStride(i);
        if (!doneNeg)
            posNeg -= along * stride;
        if (!donePos)
            posPos += along * stride;
        if ((doneNeg && donePos) || i == searchSteps - 1)
            break;
        if (!doneNeg) {
            lumaEndNeg = lumaAt(posNeg) - lumaEdgeAverage;
            doneNeg = abs(lumaEndNeg) >= gradientScaled;
        }
        if (!donePos) {
            lumaEndPos = lumaAt(posPos) - lumaEdgeAverage;
            donePos = abs(lumaEndPos) >= gradientScaled;
        }
    }

    // Blend towards the edge by the pixel's place on the span: most next to
    // the nearer end, and only if that end turns the way this pixel lies.
    float dstNeg = horzSpan ? posM.x - posNeg.x : posM.y - posNeg.y;
    float dstPos = horzSpan ? posPos.x - posM.x : posPos.y - posM.y;
    bool nearerNeg = dstNeg < dstPos;
    float lumaEnd = nearerNeg ? lumaEndNeg : lumaEndPos;
    bool goodSpan = (lumaEnd < 0.0) != lumaMBelowEdge;
    float pixelOffset = goodSpan ? 0.5 - min(dstNeg, dstPos) / (dstNeg + dstPos) : 0.0;

    float offset = max(pixelOffset, subpixOffset) * lengthSign;
    vec2 posF = horzSpan ? vec2(posM.x, posM.y + offset) : vec2(posM.x + offset, posM.y);
    gl_FragColor = vec4(texture2DLod(source, posF, 0.0).rgb, 1.0);
}
