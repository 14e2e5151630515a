// PXAA fill pass: the blending weights of every edge boundary, stored by
// each fragment to its own predicate texel.
//
// Technique: morphological anti-aliasing, computed per boundary. Fragment p
// handles the boundaries it owns, its bottom (a row boundary) and its left (a
// column boundary); p is the near pixel of each, the neighbour below or to
// the left the far pixel. For an edge boundary it finds the run the boundary
// belongs to, reconstructs the line that the pixel staircase stands for, and
// returns the weight with which each of the two pixels takes the other's
// colour: the area of the pixel on the other side of the line.
//
// - Runs. A run is a line of consecutive edges of one polarity on one row or
//   column boundary, searched MAX_SEARCH pixels each way. It also ends at a
//   crossing edge, so that the two sides of a line one pixel wide, and lines
//   that cross, are separate runs.
// - Run ends. A crossing edge just beyond an end is a riser: on the near
//   side it puts the line half a pixel into the near pixel there (+1/2), on
//   the far side half a pixel into the far one (-1/2). A riser two pixels
//   tall counts TALL_RISER_HEIGHT, and only on runs of two or more: a corner
//   of a stroke two pixels thick is rounded only a little. A riser three or
//   more pixels tall is the side of a real corner and counts as none, so
//   thick glyphs keep their corners. Risers on both sides make the end a
//   wildcard that takes the opposite of the other end's height (the step of
//   a thin line). The initialisation pass has measured every riser.
// - Shapes. From each end the line runs linearly to the boundary at the
//   middle of the run: opposite ends (Z) give one straight line, one end (L)
//   a ramp over half the run, two ends on one side (U, a bump or a dash) two
//   half ramps.
// - Strokes. A step whose staircase does not go on (no run continues one
//   riser over beyond it) is the tip of a stroke. A run from a tip to a real
//   corner is the side of a stroke that ends in another, and a run of
//   STROKE_RUN pixels or more between two tips on one side is the side of a
//   bar or a stem: both get STROKE_FACTOR of the ramps a line would get
//   there: the stems of small text are about a pixel wide at a fractional
//   position, so the reference spreads some of their ink over their sides,
//   and half the ramps come closer to it than a sharp side or whole ramps
//   (a thick glyph's real corners stay sharp). Shorter runs between two
//   tips are dashes and are rounded fully; beside a pixel one pixel thin,
//   where both ends bulge one way, they are the dashes of a line thinner
//   than a pixel and count as short patterns.
// - Staircases. A run one pixel long between risers on opposite sides is a
//   step of a staircase near 45 degrees, where orthogonal runs say little.
//   The staircase is walked MAX_DIAGONAL steps each way, one pixel along and
//   one across at a time. Where it turns flat (into a longer run, or a
//   taller riser) the line lies at one end of its range, as it lies at the
//   midpoint of an orthogonal run's riser; from there the offset u of the
//   line from the far pixel's centre (0 to 1) runs linearly towards 1/2 at
//   the middle, like an orthogonal run's height. The far pixel's corner
//   beyond the line then has area (1 - u)^2 / 2 and the near pixel's
//   u^2 / 2; each pixel takes half of it from each of its two staircase
//   boundaries.
// - Stripes. Where the initialisation pass found the boundary in a stripe
//   pattern, the picture alternates pixel by pixel, finer than the pixel
//   grid resolves. Each side then takes at least STRIPE_WEIGHT of the other,
//   the softening a pixel-area filter gives it.
// - Stems. The side of a stroke, or a run between two real corners, at most
//   STEM_RUN pixels long and with a pixel one pixel thin on one side, is
//   the side of a stem of small text or of an icon. Such a stem is about a
//   pixel wide at a fractional position, and the reference spreads some of
//   its ink over its sides: the pixel beside the stem takes at least
//   STEM_SPREAD of the stem's colour, the stem at least STEM_LOSS of the
//   other. Longer runs are lines and bars, which stay as the ramps say.
//
// Input:  sourceH (unit 0) and sourceV (unit 1), written by the
//         initialisation pass, small integer levels (value = level / 255),
//         fetched texel by texel: R = 0 no edge on this pixel's bottom
//         (sourceH) or left (sourceV) boundary, 1 the pixel is its lighter
//         side, 2 the darker; G, B = length (0 to 3) of the riser at the
//         crossing boundary before this texel along the run, on this
//         pixel's side (G) and on the far side (B); A = 1 a stripe, 2 this
//         pixel is one pixel thin across the boundary, 3 the far pixel is.
// Output: image unit 0 (RGBA8, write-only), the predicate, one level per
//         boundary side: R = this pixel towards the pixel below, G = the
//         pixel below towards this one, B = this pixel towards its left
//         neighbour, A = the left neighbour towards this one. Level 0: the
//         boundary is no edge. Levels 1 to 128: a weight of 0 to 1/2 in steps
//         of 1/254, from a short pattern (a run of at most SHORT_RUN pixels,
//         a thin line's dash or a stripe), which TPXAA steadies over frames;
//         levels 129 to 255: a weight of 0 to 1/2 in steps of 1/252, from a
//         long run, a stem's side or a staircase, which TPXAA takes as it
//         is. Every texel is stored every frame, by its own fragment. The
//         colour output is unused.
// FRAME_WIDTH, FRAME_HEIGHT: the texel grid and the image border, at which
// searches and walks stop.
#extension GL_EXT_gpu_shader4 : enable
#extension GL_ARB_shader_image_load_store : require

#define MAX_SEARCH 64
#define MAX_DIAGONAL 32
#define TALL_RISER_HEIGHT 0.25
#define STRIPE_WEIGHT 0.1
#define STEM_SPREAD 0.1
#define STEM_LOSS 0.04
#define STEM_RUN 16
#define SHORT_RUN 2
#define STROKE_RUN 8
#define STROKE_FACTOR 0.5  // of the ramps on the side of a stroke

uniform sampler2D sourceH;
uniform sampler2D sourceV;
writeonly uniform image2D predicateStore;

const ivec2 frameSize = ivec2(FRAME_WIDTH, FRAME_HEIGHT);

bool inside(ivec2 p)
{
    return all(greaterThanEqual(p, ivec2(0))) && all(lessThan(p, frameSize));
}

// Levels of texel p (see Input above); no edge outside the image.
vec4 levelsAt(sampler2D levels, ivec2 p)
{
    return inside(p) ? floor(texelFetch2D(levels, p, 0) * 255.0 + 0.5) : vec4(0.0);
}

bool runEdgeAt(sampler2D levels, ivec2 p, float polarity)
{
    return levelsAt(levels, p).r == polarity;
}

// Number of run edges of `polarity` that follow p in `direction` (at most
// limit, which keeps the search inside the image) with no crossing edge
// between them. The risers of the crossing between two positions are stored
// at the later one along the run axis; own holds p's levels.
int runExtent(sampler2D levels, ivec2 p, vec4 own, ivec2 direction, float polarity, int limit)
{
    bool forward = direction.x + direction.y > 0;
    vec4 previous = own;
    int extent = 0;
    for (int i = 1; i <= MAX_SEARCH; ++i) {
        if (i > limit)
            break;
        vec4 next = floor(texelFetch2D(levels, p + direction * i, 0) * 255.0 + 0.5);
        vec4 crossing = forward ? next : previous;
        if (next.r != polarity || crossing.g + crossing.b > 0.0)
            break;
        extent = i;
        previous = next;
    }
    return extent;
}

const float wildcard = 2.0;

// Height of the line at a run end of a run n pixels long, from the lengths
// of its near and far risers (0: none).
float endHeight(float nearRiser, float farRiser, int n)
{
    bool nearStep = nearRiser == 1.0 || (nearRiser == 2.0 && n >= 2);
    bool farStep = farRiser == 1.0 || (farRiser == 2.0 && n >= 2);
    if (nearStep && farStep)
        return wildcard;
    if (nearStep)
        return nearRiser == 1.0 ? 0.5 : TALL_RISER_HEIGHT;
    if (farStep)
        return farRiser == 1.0 ? -0.5 : -TALL_RISER_HEIGHT;
    return 0.0;
}

// Whether the step of height h at a run end is a tip: the riser's texel
// holds its lengths, and the next run of a staircase would start one riser
// over from `beyond` (the texel past the end along the run).
bool isTip(sampler2D levels, ivec2 beyond, float h, vec4 riserTexel, ivec2 across, float polarity)
{
    if (h == 0.0 || h == wildcard)
        return false;
    float riser = h > 0.0 ? riserTexel.g : riserTexel.b;
    ivec2 stair = beyond + (h > 0.0 ? -across : across) * int(riser);
    return !runEdgeAt(levels, stair, polarity);
}

// Signed area between the line and the boundary over the pixel that starts
// `from` pixels after an end of height h, in a run of length n: the line
// falls linearly from h at the end to 0 at the middle of the run.
float endArea(float h, float from, float n)
{
    float a = min(from, 0.5 * n);
    float b = min(from + 1.0, 0.5 * n);
    return h * ((b - a) - (b * b - a * a) / n);
}

const int endNone = 0;
const int endFlatAlong = 1;   // the staircase goes on as a longer run
const int endFlatAcross = 2;  // it goes on as a taller riser

// How a staircase of one-pixel steps goes on after its step at c: each step
// is one pixel `along` and one to `side`. Returns (k, how it ends) where it
// ends there, k being the steps walked so far; (-1, -1) where it goes on.
ivec2 staircaseEnd(sampler2D levels, ivec2 c, ivec2 along, ivec2 side, float polarity, int k)
{
    if (runEdgeAt(levels, c + along, polarity))
        return ivec2(k, endFlatAlong);
    if (!runEdgeAt(levels, c + along + side, polarity))
        return ivec2(k, runEdgeAt(levels, c + along + 2 * side, polarity) ? endFlatAcross : endNone);
    return ivec2(-1);
}

// Walks the staircase from p both ways at once (one loop is cheaper than two
// where fragments walk in lockstep). Returns the steps found and how the
// staircase ends ahead (x, y) and behind (z, w).
ivec4 diagonalWalks(sampler2D levels, ivec2 p, ivec2 along, ivec2 side, float polarity)
{
    ivec2 ahead = ivec2(-1), behind = ivec2(-1);
    for (int k = 0; k < MAX_DIAGONAL; ++k) {
        if (ahead.x < 0)
            ahead = staircaseEnd(levels, p + k * (along + side), along, side, polarity, k);
        if (behind.x < 0)
            behind = staircaseEnd(levels, p - k * (along + side), -along, -side, polarity, k);
        if (ahead.x >= 0 && behind.x >= 0)
            break;
    }
    ivec2 unended = ivec2(MAX_DIAGONAL, endNone);
    return ivec4(ahead.x < 0 ? unended : ahead, behind.x < 0 ? unended : behind);
}

// Offset of the line from the far pixel's centre at step k of a staircase of
// m steps (0 to 1). Where a rising staircase turns flat along its runs
// before its first step, the line lies a whole pixel above the far pixel's
// centre; flat across, at the centre; after its last step the other way
// round; a falling staircase is the mirror image. Between the ends the
// offset runs linearly to 1/2 at the middle, as an orthogonal run's height.
float staircaseOffset(ivec2 behind, ivec2 ahead, bool falling)
{
    float startOffset = behind.y == endFlatAlong ? 1.0 : (behind.y == endFlatAcross ? 0.0 : 0.5);
    float endOffset = ahead.y == endFlatAlong ? 0.0 : (ahead.y == endFlatAcross ? 1.0 : 0.5);
    if (falling) {
        startOffset = 1.0 - startOffset;
        endOffset = 1.0 - endOffset;
    }
    float m = float(behind.x + ahead.x + 1);
    float k = float(behind.x);
    float halfLength = 0.5 * (m + 1.0);
    return 0.5 + (startOffset - 0.5) * max(0.0, 1.0 - (k + 1.0) / halfLength)
               + (endOffset - 0.5) * max(0.0, 1.0 - (m - k) / halfLength);
}

// What a boundary's weights come from (z of the weights below).
const float longRun = 0.0;       // a long run or a staircase
const float stemRun = 0.5;       // a long run on the side of a stem
const float dashRun = 0.75;      // a long run that bulges both ends one way: a dash
const float shortPattern = 1.0;  // a run of at most SHORT_RUN pixels, a stripe

// Weights (near pixel towards the far one, far pixel towards the near one)
// of the edge between p and p + across, of polarity `polarity`, and what
// they come from (z).
vec3 runWeights(sampler2D levels, ivec2 p, vec4 own, ivec2 along, ivec2 across)
{
    float polarity = own.r;
    int position = p.x * along.x + p.y * along.y;
    int lineLength = FRAME_WIDTH * along.x + FRAME_HEIGHT * along.y;
    int back = runExtent(levels, p, own, -along, polarity, min(MAX_SEARCH, position));
    int front = runExtent(levels, p, own, along, polarity, min(MAX_SEARCH, lineLength - 1 - position));
    int n = back + front + 1;

    // Risers at the two ends: before the first run texel and before the
    // texel beyond the last one.
    ivec2 first = p - along * back, afterLast = p + along * (front + 1);
    vec4 backEnd = back == 0 ? own : levelsAt(levels, first);
    vec4 beyondFront = levelsAt(levels, afterLast);

    // Rising: towards the near side going forward; falling: towards the far side.
    bool rising = n == 1 && backEnd.b > 0.0 && backEnd.g == 0.0
               && beyondFront.g > 0.0 && beyondFront.b == 0.0;
    bool falling = n == 1 && backEnd.g > 0.0 && backEnd.b == 0.0
                && beyondFront.b > 0.0 && beyondFront.g == 0.0;
    if (rising || falling) {
        ivec2 side = rising ? -across : across;
        ivec4 walks = diagonalWalks(levels, p, along, side, polarity);
        ivec2 ahead = walks.xy, behind = walks.zw;
        if (ahead.x + behind.x >= 1) {
            float u = staircaseOffset(behind, ahead, falling);
            return vec3(0.25 * u * u, 0.25 * (1.0 - u) * (1.0 - u), longRun);
        }
    }

    float backHeight = endHeight(backEnd.g, backEnd.b, n);
    float frontHeight = endHeight(beyondFront.g, beyondFront.b, n);
    bool backTip = isTip(levels, first - along, backHeight, backEnd, across, polarity);
    bool frontTip = isTip(levels, afterLast, frontHeight, beyondFront, across, polarity);
    bool backCorner = backHeight == 0.0 && backEnd.g + backEnd.b > 0.0;
    bool frontCorner = frontHeight == 0.0 && beyondFront.g + beyondFront.b > 0.0;
    if (backHeight == wildcard)
        backHeight = frontHeight == wildcard ? 0.0 : -frontHeight;
    if (frontHeight == wildcard)
        frontHeight = -backHeight;
    // The side of a stroke (see Strokes above).
    bool strokeSide = (backTip && frontCorner) || (frontTip && backCorner) ||
                      (backTip && frontTip && n >= STROKE_RUN && backHeight * frontHeight > 0.0);
    if (strokeSide) {
        backHeight *= STROKE_FACTOR;
        frontHeight *= STROKE_FACTOR;
    }

    float backArea = endArea(backHeight, float(back), float(n));
    float frontArea = endArea(frontHeight, float(front), float(n));
    bool dash = !strokeSide && n < STROKE_RUN && backHeight * frontHeight > 0.0;
    bool stemSide = (strokeSide || (backCorner && frontCorner)) && n <= STEM_RUN;
    return vec3(max(backArea, 0.0) + max(frontArea, 0.0), max(-backArea, 0.0) + max(-frontArea, 0.0),
                n <= SHORT_RUN ? shortPattern : (stemSide ? stemRun : (dash ? dashRun : longRun)));
}

// runWeights, raised to STRIPE_WEIGHT where the boundary lies in a stripe
// pattern and to the stem weights beside a stem (see Stems above).
vec3 boundaryWeights(sampler2D levels, ivec2 p, vec4 own, ivec2 along, ivec2 across)
{
    vec3 weights = runWeights(levels, p, own, along, across);
    if (own.a == 1.0)
        return vec3(max(weights.xy, STRIPE_WEIGHT), shortPattern);
    if (own.a >= 2.0 && weights.z == stemRun) {
        vec2 least = own.a == 2.0 ? vec2(STEM_LOSS, STEM_SPREAD) : vec2(STEM_SPREAD, STEM_LOSS);
        return vec3(max(weights.xy, least), longRun);
    }
    // A dash beside a pixel one pixel thin is a short pattern: the apply pass
    // lets it fade as a sub-pixel line's dashes do, and TPXAA steadies it.
    if (weights.z == dashRun)
        weights.z = own.a >= 2.0 ? shortPattern : longRun;
    if (weights.z == stemRun)
        weights.z = longRun;
    return weights;
}

// Predicate levels of one edge boundary (see Output above).
vec2 levels(vec3 weights)
{
    bool fromShort = weights.z == shortPattern;
    vec2 steps = floor(min(weights.xy, 0.5) * (fromShort ? 254.0 : 252.0) + 0.5);
    return (fromShort ? 1.0 + steps : 129.0 + steps) / 255.0;
}

void main()
{
    ivec2 p = ivec2(floor(gl_TexCoord[0].st * vec2(frameSize)));
    vec4 h = floor(texelFetch2D(sourceH, p, 0) * 255.0 + 0.5);
    vec4 v = floor(texelFetch2D(sourceV, p, 0) * 255.0 + 0.5);
    vec4 predicate = vec4(0.0);
    if (h.r > 0.0)
        predicate.rg = levels(boundaryWeights(sourceH, p, h, ivec2(1, 0), ivec2(0, -1)));
    if (v.r > 0.0)
        predicate.ba = levels(boundaryWeights(sourceV, p, v, ivec2(0, 1), ivec2(-1, 0)));
    imageStore(predicateStore, p, predicate);
    gl_FragColor = vec4(0.0);
}
