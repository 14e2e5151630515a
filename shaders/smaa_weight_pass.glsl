// SMAA 1x, pass 2 of 3: blending-weight calculation (HIGH preset: 16
// orthogonal search steps of two pixels, 8 diagonal steps, corner rounding 25%).
//
// For each pixel with an edge on its top or left side, the shader finds the
// ends of the edge line it belongs to, classifies the crossing edges at both
// ends and looks up, in the precomputed area table, how much of the pixel the
// re-vectorised silhouette covers on the other side of the edge. Diagonal
// staircases are detected first and take precedence; sharp corners keep part
// of their crispness (corner rounding).
//
// Inputs: edgesTex, unit 0 - output of the edge pass (R = edge with the left
//           neighbour, G = edge with the neighbour above), bilinear: most
//           fetches sit between texels to read two or four edges at once.
//         areaTex, unit 1 - the 160 x 560 RG area table, bilinear, used as
//           stored (row 0 of the file at t = 0); single sample reads
//           sub-texture 0: orthogonal patterns in its left half, diagonal
//           ones in its right half.
//         searchTex, unit 2 - the 66 x 33 search-end table, nearest; each
//           texel holds 0, 1 or 2 pixels to take back from the last step.
// Output: R, G - weights across the top edge: how much this pixel takes from
//           the one above, and how much the one above takes from this one;
//         B, A - the same across the left edge. Zero where there is no edge.
// FRAME_WIDTH, FRAME_HEIGHT: size of the frame, for pixel steps and for
//   converting search ends into distances in pixels.
//
// The technique is written top-down; screen textures here have row 0 at the
// bottom. The shader therefore works in the top-down coordinate
// p = (s, 1 - t) throughout and mirrors back only when it samples edgesTex,
// which keeps every offset and bilinear tap exactly as the technique places
// them. The two tables are not pictures and are never mirrored.

uniform sampler2D edgesTex;
uniform sampler2D areaTex;
uniform sampler2D searchTex;

out vec4 fragColor;

const vec2 frameSize = vec2(float(FRAME_WIDTH), float(FRAME_HEIGHT));
const vec2 pixelSize = 1.0 / frameSize;

const float maxSearchSteps = 16.0;
const float maxDiagonalSteps = 8.0;
const float cornerRounding = 0.25;

const vec2 areaTexSize = vec2(160.0, 560.0);
const float areaBlockSize = 16.0;
const float areaDiagonalBlockSize = 20.0;

// The edge value at which a followed edge counts as broken under the
// search taps' bilinear mix.
const float brokenEdge = 0.8281;

vec4 edgesAt(vec2 p)
{
    return textureLod(edgesTex, vec2(p.x, 1.0 - p.y), 0.0);
}

vec4 edgesAt(vec2 p, vec2 texelOffset)
{
    return edgesAt(p + texelOffset * pixelSize);
}

// Pixels (0, 1 or 2) the last search step overshot, decided from the
// crossing and followed edge values of that step's tap. towardsSecondEnd
// selects the right half of the table (searches right or down).
float searchOvershoot(float crossing, float followed, float towardsSecondEnd)
{
    return 255.0 * textureLod(searchTex, vec2(0.5 * towardsSecondEnd + 0.5 * crossing, followed), 0.0).r;
}

// The searches step two pixels at a time with taps a quarter pixel along
// and an eighth across the edge; each returns the centre of the last pixel
// of the line. 3.25 pixels undo the tap offset, the one-pixel bias and the
// last step.
float searchLeft(vec2 p, float end)
{
    vec2 e = vec2(0.0, 1.0);
    while (p.x > end && e.g > brokenEdge && e.r == 0.0) {
        e = edgesAt(p).rg;
        p.x -= 2.0 * pixelSize.x;
    }
    return p.x + (3.25 - searchOvershoot(e.r, e.g, 0.0)) * pixelSize.x;
}

float searchRight(vec2 p, float end)
{
    vec2 e = vec2(0.0, 1.0);
    while (p.x < end && e.g > brokenEdge && e.r == 0.0) {
        e = edgesAt(p).rg;
        p.x += 2.0 * pixelSize.x;
    }
    return p.x - (3.25 - searchOvershoot(e.r, e.g, 1.0)) * pixelSize.x;
}

float searchUp(vec2 p, float end)
{
    vec2 e = vec2(1.0, 0.0);
    while (p.y > end && e.r > brokenEdge && e.g == 0.0) {
        e = edgesAt(p).rg;
        p.y -= 2.0 * pixelSize.y;
    }
    return p.y + (3.25 - searchOvershoot(e.g, e.r, 0.0)) * pixelSize.y;
}

float searchDown(vec2 p, float end)
{
    vec2 e = vec2(1.0, 0.0);
    while (p.y < end && e.r > brokenEdge && e.g == 0.0) {
        e = edgesAt(p).rg;
        p.y += 2.0 * pixelSize.y;
    }
    return p.y - (3.25 - searchOvershoot(e.g, e.r, 1.0)) * pixelSize.y;
}

// Area of an orthogonal pattern: crossing edges e1, e2 at the two ends
// (bilinear mixes 0, 0.25, 0.75 or 1) and the distances to them in pixels,
// which the table stores square-root compressed.
vec2 orthogonalArea(vec2 distance, float e1, float e2)
{
    vec2 texel = areaBlockSize * round(4.0 * vec2(e1, e2)) + sqrt(distance);
    return textureLod(areaTex, (texel + 0.5) / areaTexSize, 0.0).rg;
}

// Area of a diagonal pattern: crossing-edge codes 0 to 3 at the two ends
// and the distances to them in pixels, uncompressed.
vec2 diagonalArea(vec2 distance, vec2 codes)
{
    vec2 texel = areaDiagonalBlockSize * codes + distance;
    return textureLod(areaTex, (texel + 0.5) / areaTexSize + vec2(0.5, 0.0), 0.0).rg;
}

// Steps along dir while each pixel has both its left and its top edge (a
// 45-degree staircase). Returns the steps taken and whether the last pixel
// still continued it (above 0.9: the end was not found); end receives that
// pixel's edges.
vec2 searchDiagonal(vec2 p, vec2 dir, out vec2 end)
{
    end = vec2(0.0);
    vec2 steps = vec2(-1.0, 1.0);
    while (steps.x < maxDiagonalSteps - 1.0 && steps.y > 0.9) {
        p += dir * pixelSize;
        steps.x += 1.0;
        end = edgesAt(p).rg;
        steps.y = dot(end, vec2(0.5));
    }
    return steps;
}

// The same for staircases of the other slant, whose pixels have a top edge
// and an edge with their right neighbour.
vec2 searchAntiDiagonal(vec2 p, vec2 dir, out vec2 end)
{
    end = vec2(0.0);
    vec2 steps = vec2(-1.0, 1.0);
    while (steps.x < maxDiagonalSteps - 1.0 && steps.y > 0.9) {
        p += dir * pixelSize;
        steps.x += 1.0;
        end = vec2(edgesAt(p, vec2(1.0, 0.0)).r, edgesAt(p).g);
        steps.y = dot(end, vec2(0.5));
    }
    return steps;
}

// Where a search ran out of steps, the crossing edges it stopped at are not
// the line's ends and do not count.
vec2 crossingCodes(vec4 crossing, vec2 endFlags)
{
    vec2 codes = 2.0 * crossing.xz + crossing.yw;
    return mix(codes, vec2(0.0), step(0.9, endFlags));
}

vec2 diagonalWeights(vec2 p, vec2 e)
{
    vec2 weights = vec2(0.0);
    vec2 end;

    // distance.xy: steps to both ends; distance.zw: whether each continued.
    vec4 distance;
    if (e.r > 0.0) {
        distance.xz = searchDiagonal(p, vec2(-1.0, 1.0), end);
        distance.x += float(end.y > 0.9);
    } else {
        distance.xz = vec2(0.0);
    }
    distance.yw = searchDiagonal(p, vec2(1.0, -1.0), end);

    // Lines of fewer than four pixels are left to the orthogonal patterns.
    if (distance.x + distance.y > 2.0) {
        vec2 first = p + vec2(-distance.x, distance.x) * pixelSize;
        vec2 second = p + vec2(distance.y, -distance.y) * pixelSize;
        vec4 crossing = vec4(edgesAt(first, vec2(-1.0, 0.0)).g, edgesAt(first).r,
                             edgesAt(second, vec2(1.0, 0.0)).g, edgesAt(second, vec2(1.0, -1.0)).r);
        weights += diagonalArea(distance.xy, crossingCodes(crossing, distance.zw));
    }

    distance.xz = searchAntiDiagonal(p, vec2(-1.0, -1.0), end);
    if (edgesAt(p, vec2(1.0, 0.0)).r > 0.0) {
        distance.yw = searchAntiDiagonal(p, vec2(1.0, 1.0), end);
        distance.y += float(end.y > 0.9);
    } else {
        distance.yw = vec2(0.0);
    }

    if (distance.x + distance.y > 2.0) {
        vec2 first = p - distance.x * pixelSize;
        vec2 second = p + distance.y * pixelSize;
        vec4 crossing = vec4(edgesAt(first, vec2(-1.0, 0.0)).g, edgesAt(first, vec2(0.0, -1.0)).r,
                             edgesAt(second, vec2(1.0, 0.0)).g, edgesAt(second, vec2(1.0, 0.0)).r);
        weights += diagonalArea(distance.xy, crossingCodes(crossing, distance.zw)).yx;
    }

    return weights;
}

// Corner rounding: where the crossing edge at an end continues one pixel
// further, the line turns a real corner rather than a step, so the blend on
// that side is cut back to keep the corner partly sharp. Only the nearer end
// counts (both, halved, at the centre of a line). Here for a horizontal line
// whose ends are at ends.xy and ends.zw.
void roundHorizontalCorners(inout vec2 weights, vec4 ends, vec2 distance)
{
    vec2 nearer = step(distance.xy, distance.yx);
    vec2 rounding = (1.0 - cornerRounding) * nearer / (nearer.x + nearer.y);

    vec2 factor = vec2(1.0);
    factor.x -= rounding.x * edgesAt(ends.xy, vec2(0.0, 1.0)).r;
    factor.x -= rounding.y * edgesAt(ends.zw, vec2(1.0, 1.0)).r;
    factor.y -= rounding.x * edgesAt(ends.xy, vec2(0.0, -2.0)).r;
    factor.y -= rounding.y * edgesAt(ends.zw, vec2(1.0, -2.0)).r;
    weights *= clamp(factor, 0.0, 1.0);
}

void roundVerticalCorners(inout vec2 weights, vec4 ends, vec2 distance)
{
    vec2 nearer = step(distance.xy, distance.yx);
    vec2 rounding = (1.0 - cornerRounding) * nearer / (nearer.x + nearer.y);

    vec2 factor = vec2(1.0);
    factor.x -= rounding.x * edgesAt(ends.xy, vec2(1.0, 0.0)).g;
    factor.x -= rounding.y * edgesAt(ends.zw, vec2(1.0, 1.0)).g;
    factor.y -= rounding.x * edgesAt(ends.xy, vec2(-2.0, 0.0)).g;
    factor.y -= rounding.y * edgesAt(ends.zw, vec2(-2.0, 1.0)).g;
    weights *= clamp(factor, 0.0, 1.0);
}

vec2 horizontalWeights(vec2 p)
{
    vec2 leftTap = p + vec2(-0.25, -0.125) * pixelSize;
    vec2 rightTap = p + vec2(1.25, -0.125) * pixelSize;
    float left = searchLeft(leftTap, leftTap.x - 2.0 * maxSearchSteps * pixelSize.x);
    float right = searchRight(rightTap, rightTap.x + 2.0 * maxSearchSteps * pixelSize.x);

    // A tap a quarter pixel up reads the crossing edges on both sides of
    // the line at once (0.75 below, 0.25 above).
    float crossingRow = p.y - 0.25 * pixelSize.y;
    float e1 = edgesAt(vec2(left, crossingRow)).r;
    float e2 = edgesAt(vec2(right, crossingRow), vec2(1.0, 0.0)).r;

    vec2 distance = abs(round(vec2(left, right) * frameSize.x - p.x * frameSize.x));
    vec2 weights = orthogonalArea(distance, e1, e2);
    roundHorizontalCorners(weights, vec4(left, p.y, right, p.y), distance);
    return weights;
}

vec2 verticalWeights(vec2 p)
{
    vec2 upTap = p + vec2(-0.125, -0.25) * pixelSize;
    vec2 downTap = p + vec2(-0.125, 1.25) * pixelSize;
    float up = searchUp(upTap, upTap.y - 2.0 * maxSearchSteps * pixelSize.y);
    float down = searchDown(downTap, downTap.y + 2.0 * maxSearchSteps * pixelSize.y);

    float crossingColumn = p.x - 0.25 * pixelSize.x;
    float e1 = edgesAt(vec2(crossingColumn, up)).g;
    float e2 = edgesAt(vec2(crossingColumn, down), vec2(0.0, 1.0)).g;

    vec2 distance = abs(round(vec2(up, down) * frameSize.y - p.y * frameSize.y));
    vec2 weights = orthogonalArea(distance, e1, e2);
    roundVerticalCorners(weights, vec4(p.x, up, p.x, down), distance);
    return weights;
}

void main()
{
    vec2 p = vec2(gl_TexCoord[0].s, 1.0 - gl_TexCoord[0].t);
    vec2 e = edgesAt(p).rg;
    vec4 weights = vec4(0.0);

    if (e.g > 0.0) {
        // A diagonal pixel has both edges: its top edge alone finds it, and
        // the diagonal result replaces both orthogonal ones.
        weights.rg = diagonalWeights(p, e);
        if (weights.r + weights.g == 0.0)
            weights.rg = horizontalWeights(p);
        else
            e.r = 0.0;
    }
    if (e.r > 0.0)
        weights.ba = verticalWeights(p);

    fragColor = weights;
}
