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
//           neighbour, G = edge with the neighbour above), bilinear: the
//           search and crossing-edge taps sit between texels to read two or
//           four edges at once; taps on texel centres are read unfiltered.
//         areaTex, unit 1 - the 160 x 560 RG area table, bilinear, used as
//           stored (row 0 of the file at t = 0); single sample reads
//           sub-texture 0: orthogonal patterns in its left half, diagonal
//           ones in its right half.
//         searchTex, unit 2 - the 66 x 33 search-end table, read texel by
//           texel as nearest filtering would; each texel holds 0, 1 or 2
//           pixels to take back from the last step.
// Output: R, G - weights across the top edge: how much this pixel takes from
//           the one above, and how much the one above takes from this one;
//         B, A - the same across the left edge. Zero where there is no edge.
// FRAME_WIDTH, FRAME_HEIGHT: size of the frame, for pixel steps, texel
//   indices and converting search ends into distances in pixels.
//
// Pixels without an edge are discarded and keep the cleared zero weights.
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

const ivec2 lastTexel = ivec2(FRAME_WIDTH - 1, FRAME_HEIGHT - 1);

const vec2 areaTexSize = vec2(160.0, 560.0);
const vec2 searchTexSize = vec2(66.0, 33.0);
const float areaBlockSize = 16.0;
const float areaDiagonalBlockSize = 20.0;

// The edge value at which a followed edge counts as broken under the
// search taps' bilinear mix.
const float brokenEdge = 0.8281;

// Bilinear fetch at p, for taps that read two or four edges at once.
vec4 edgesAt(vec2 p)
{
    return textureLod(edgesTex, vec2(p.x, 1.0 - p.y), 0.0);
}

// Unfiltered fetch of the pixel whose centre is p (plus a whole-pixel
// offset), clamped at the border like the bilinear taps. Far cheaper than a
// bilinear fetch on a software rasteriser.
vec4 pixelEdges(vec2 p)
{
    ivec2 texel = ivec2(floor(vec2(p.x, 1.0 - p.y) * frameSize));
    return texelFetch(edgesTex, clamp(texel, ivec2(0), lastTexel), 0);
}

vec4 pixelEdges(vec2 p, vec2 texelOffset)
{
    return pixelEdges(p + texelOffset * pixelSize);
}

// Pixels (0, 1 or 2) the last search step overshot, decided from the
// crossing and followed edge values of that step's tap. The table holds the
// entry for crossing value c at column 32c of its half, the left half
// (columns 0 .. 32) for searches left or up and the right half (33 .. 65)
// for searches right or down (towardsSecondEnd = 1), and followed value f at
// row 32f. The values are multiples of 1/32 up to filtering noise, so they
// are rounded onto their texel, never floored into the next one.
float searchOvershoot(float crossing, float followed, float towardsSecondEnd)
{
    ivec2 texel = ivec2(round(32.0 * crossing + 33.0 * towardsSecondEnd), round(32.0 * followed));
    return 255.0 * texelFetch(searchTex, clamp(texel, ivec2(0), ivec2(searchTexSize) - 1), 0).r;
}

// Orthogonal lines are handled in their own frame: `along` is the unit step
// along the line (right for a top edge, down for a left edge), its swap
// `across` points over the line. One code path serves both kinds, so a
// pixel with a single edge runs it once.

// Edge values as (crossing, followed) for a line along `along`.
vec2 forLine(vec2 e, vec2 along)
{
    return along.x > 0.5 ? e : e.yx;
}

vec2 lineEdges(vec2 p, vec2 along)
{
    return forLine(edgesAt(p).rg, along);
}

vec2 pixelLineEdges(vec2 p, vec2 along)
{
    return forLine(pixelEdges(p).rg, along);
}

// Steps from the tap two pixels at a time towards the first end of the line
// (direction -1) or the second (+1) while the followed edge is unbroken and
// no crossing edge appears. Taps sit a quarter pixel along and an eighth
// across the edge, so each reads four edges. Returns the position along the
// line of the centre of its last pixel: 3.25 pixels undo the tap offset, the
// one-pixel bias and the last step, and the table takes back the overshoot.
float searchLine(vec2 tap, vec2 along, float direction)
{
    float pixel = dot(pixelSize, along);
    float end = dot(tap, along) + direction * 2.0 * maxSearchSteps * pixel;
    vec2 e = vec2(0.0, 1.0);
    while (direction * (dot(tap, along) - end) < 0.0 && e.y > brokenEdge && e.x == 0.0) {
        e = lineEdges(tap, along);
        tap += direction * 2.0 * along * pixelSize;
    }
    return dot(tap, along) - direction * (3.25 - searchOvershoot(e.x, e.y, 0.5 + 0.5 * direction)) * pixel;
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
        end = pixelEdges(p).rg;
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
        end = vec2(pixelEdges(p, vec2(1.0, 0.0)).r, pixelEdges(p).g);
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
        vec4 crossing = vec4(pixelEdges(first, vec2(-1.0, 0.0)).g, pixelEdges(first).r,
                             pixelEdges(second, vec2(1.0, 0.0)).g, pixelEdges(second, vec2(1.0, -1.0)).r);
        weights += diagonalArea(distance.xy, crossingCodes(crossing, distance.zw));
    }

    distance.xz = searchAntiDiagonal(p, vec2(-1.0, -1.0), end);
    if (pixelEdges(p, vec2(1.0, 0.0)).r > 0.0) {
        distance.yw = searchAntiDiagonal(p, vec2(1.0, 1.0), end);
        distance.y += float(end.y > 0.9);
    } else {
        distance.yw = vec2(0.0);
    }

    if (distance.x + distance.y > 2.0) {
        vec2 first = p - distance.x * pixelSize;
        vec2 second = p + distance.y * pixelSize;
        vec4 crossing = vec4(pixelEdges(first, vec2(-1.0, 0.0)).g, pixelEdges(first, vec2(0.0, -1.0)).r,
                             pixelEdges(second, vec2(1.0, 0.0)).g, pixelEdges(second, vec2(1.0, 0.0)).r);
        weights += diagonalArea(distance.xy, crossingCodes(crossing, distance.zw)).yx;
    }

    return weights;
}

// Corner rounding: where the crossing edge at an end continues one pixel
// further, the line turns a real corner rather than a step, so the blend on
// that side is cut back to keep the corner partly sharp. Only the nearer end
// counts (both, halved, at the centre of a line). first and second are the
// centres of the line's end pixels.
void roundCorners(inout vec2 weights, vec2 first, vec2 second, vec2 distance, vec2 along)
{
    vec2 across = along.yx;
    vec2 nearer = step(distance.xy, distance.yx);
    vec2 rounding = (1.0 - cornerRounding) * nearer / (nearer.x + nearer.y);

    vec2 factor = vec2(1.0);
    factor.x -= rounding.x * pixelLineEdges(first + across * pixelSize, along).x;
    factor.x -= rounding.y * pixelLineEdges(second + (along + across) * pixelSize, along).x;
    factor.y -= rounding.x * pixelLineEdges(first - 2.0 * across * pixelSize, along).x;
    factor.y -= rounding.y * pixelLineEdges(second + (along - 2.0 * across) * pixelSize, along).x;
    weights *= clamp(factor, 0.0, 1.0);
}

// Weights across the pixel's top edge (along = right) or left edge
// (along = down).
vec2 orthogonalWeights(vec2 p, vec2 along)
{
    vec2 across = along.yx;
    float first = searchLine(p + (-0.25 * along - 0.125 * across) * pixelSize, along, -1.0);
    float second = searchLine(p + (1.25 * along - 0.125 * across) * pixelSize, along, 1.0);

    // A tap a quarter pixel back across the line reads the crossing edges
    // on both of its sides at once (0.75 on the pixel's side, 0.25 beyond).
    float crossingLine = dot(p, across) - 0.25 * dot(pixelSize, across);
    float e1 = lineEdges(along * first + across * crossingLine, along).x;
    float e2 = lineEdges(along * second + across * crossingLine + along * pixelSize, along).x;

    float frameLength = dot(frameSize, along);
    vec2 distance = abs(round(vec2(first, second) * frameLength - dot(p, along) * frameLength));
    vec2 weights = orthogonalArea(distance, e1, e2);
    roundCorners(weights, along * first + across * dot(p, across), along * second + across * dot(p, across), distance,
                 along);
    return weights;
}

void main()
{
    vec2 p = vec2(gl_TexCoord[0].s, 1.0 - gl_TexCoord[0].t);
    vec2 e = pixelEdges(p).rg;
    // The cleared target already holds zero weights for pixels without an
    // edge; discarding spares their writes.
    if (e.r + e.g == 0.0)
        discard;
    vec4 weights = vec4(0.0);

    // Edges still to search for: left in x, top in y.
    vec2 pending = e;
    if (e.g > 0.0) {
        // A diagonal pixel has both edges: its top edge alone finds it, and
        // the diagonal result replaces both orthogonal ones.
        weights.rg = diagonalWeights(p, e);
        if (weights.r + weights.g != 0.0)
            pending = vec2(0.0);
    }
    // One orthogonal edge per pass, the top one first; only pixels with both
    // edges and no diagonal take a second pass.
    while (pending.x + pending.y > 0.0) {
        bool top = pending.y > 0.0;
        vec2 lineWeights = orthogonalWeights(p, top ? vec2(1.0, 0.0) : vec2(0.0, 1.0));
        if (top) {
            weights.rg = lineWeights;
            pending.y = 0.0;
        } else {
            weights.ba = lineWeights;
            pending.x = 0.0;
        }
    }

    fragColor = weights;
}
