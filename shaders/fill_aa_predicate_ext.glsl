// PXAA fill pass (draft).
#extension GL_EXT_gpu_shader4 : enable
#extension GL_ARB_shader_texture_lod : enable
#extension GL_ARB_shader_image_load_store : require

#define MAX_SEARCH 32
#define MAX_DIAGONAL 16
#define STOP_AT_CROSSINGS 1
#define USE_DIAGONALS 1
#define HALF_RISER_HEIGHT 0.25
#define RIDGE_WEIGHT 0.1
#define RIDGE_MAX 1
#define STRIPES_ONLY 1

uniform sampler2D sourceH;
uniform sampler2D sourceV;
writeonly uniform image2D predicateStore;

const ivec2 frameSize = ivec2(FRAME_WIDTH, FRAME_HEIGHT);

bool inside(ivec2 p)
{
    return all(greaterThanEqual(p, ivec2(0))) && all(lessThan(p, frameSize));
}

vec4 flagsAt(sampler2D flags, ivec2 p)
{
    return inside(p) ? texelFetch2D(flags, p, 0) : vec4(0.0);
}

bool runEdgeAt(sampler2D flags, ivec2 p, vec2 polarity)
{
    return dot(flagsAt(flags, p).rg, polarity) > 0.5;
}

// Consecutive run edges of polarity `polarity` after p towards `direction`.
int runExtent(sampler2D flags, ivec2 p, ivec2 direction, vec2 polarity, int limit)
{
    int extent = 0;
    for (int i = 1; i <= MAX_SEARCH; ++i) {
        if (i > limit)
            break;
        vec4 next = texelFetch2D(flags, p + direction * i, 0);
        if (dot(next.rg, polarity) < 0.5)
            break;
#if STOP_AT_CROSSINGS
        // The crossing between two positions is stored at the later one along +along.
        vec4 between = direction.x + direction.y > 0 ? next : texelFetch2D(flags, p + direction * (i - 1), 0);
        if (between.b + between.a > 0.5)
            break;
#endif
        extent = i;
    }
    return extent;
}

// Length (up to 3) of the crossing edge whose first unit is the boundary
// before texel t along the run, on the near side (growing away from the run's
// boundary) or the far side; the crossing edge ends where its polarity turns.
int riserLength(sampler2D crossings, ivec2 t, ivec2 across, bool nearSide)
{
    ivec2 start = nearSide ? t : t + across;
    ivec2 outwards = nearSide ? -across : across;
    vec2 polarity = flagsAt(crossings, start).rg;
    int length = 0;
    for (int k = 0; k < 3; ++k) {
        if (dot(flagsAt(crossings, start + outwards * k).rg, polarity) < 0.5)
            break;
        length = k + 1;
    }
    return length;
}

// Signed area between the line and the boundary over one pixel that starts
// `from` pixels after an end of height h, in a run of length n.
float endArea(float h, float from, float n)
{
    float a = min(from, 0.5 * n);
    float b = min(from + 1.0, 0.5 * n);
    return h * ((b - a) - (b * b - a * a) / n);
}

// Line height at a run end from the lengths of its near and far risers:
// +-1/2 for a step, less for a taller riser, 0 for a corner; 2 for risers on
// both sides, a wildcard settled by the other end.
float endHeight(int nearRiser, int farRiser, int n)
{
    bool nearStep = nearRiser == 1 || (nearRiser == 2 && n >= 2);
    bool farStep = farRiser == 1 || (farRiser == 2 && n >= 2);
    if (nearStep && farStep)
        return 2.0;
    if (nearStep)
        return nearRiser == 1 ? 0.5 : HALF_RISER_HEIGHT;
    if (farStep)
        return farRiser == 1 ? -0.5 : -HALF_RISER_HEIGHT;
    return 0.0;
}

const int endNone = 0;
const int endRunFlat = 1;    // the staircase goes on along the run direction
const int endRiserFlat = 2;  // the staircase goes on across it

// Walks a 45-degree staircase from p: steps of one along and one across (dy
// = +1 towards the near side, -1 towards the far side). Returns the steps
// found (x) and how the staircase ends (y).
ivec2 diagonalWalk(sampler2D flags, ivec2 p, ivec2 along, ivec2 side, vec2 polarity)
{
    ivec2 c = p;
    for (int k = 0; k < MAX_DIAGONAL; ++k) {
        if (runEdgeAt(flags, c + along, polarity))
            return ivec2(k, endRunFlat);
        if (!runEdgeAt(flags, c + along + side, polarity))
            return ivec2(k, runEdgeAt(flags, c + along + 2 * side, polarity) ? endRiserFlat : endNone);
        c += along + side;
    }
    return ivec2(MAX_DIAGONAL, endNone);
}

// Weights (near pixel towards the far one, far pixel towards the near one)
// for the boundary between p and p + across, which is an edge of polarity
// `polarity`.
float steady;
#define STEADY_RUN 2
vec2 edgeWeights(sampler2D flags, sampler2D crossings, ivec2 p, ivec2 along, ivec2 across, vec2 polarity);

vec2 boundaryWeights(sampler2D flags, sampler2D crossings, ivec2 p, ivec2 along, ivec2 across, vec2 polarity)
{
    vec2 w = edgeWeights(flags, crossings, p, along, across, polarity);
    vec2 ridge = vec2(dot(flagsAt(flags, p - across).rg, polarity.yx), dot(flagsAt(flags, p + across).rg, polarity.yx));
#if STRIPES_ONLY
    ridge = vec2(ridge.x * ridge.y);
#endif
    ridge *= RIDGE_WEIGHT;
    if (ridge.x > 0.0) steady = 1.0;
#if RIDGE_MAX
    return max(w, ridge);
#else
    return w + ridge;
#endif
}

vec2 edgeWeights(sampler2D flags, sampler2D crossings, ivec2 p, ivec2 along, ivec2 across, vec2 polarity)
{
    int position = p.x * along.x + p.y * along.y;
    int lineLength = FRAME_WIDTH * along.x + FRAME_HEIGHT * along.y;
    int back = runExtent(flags, p, -along, polarity, min(MAX_SEARCH, position));
    int front = runExtent(flags, p, along, polarity, min(MAX_SEARCH, lineLength - 1 - position));
    int n = back + front + 1;
    steady = n <= STEADY_RUN ? 1.0 : 0.0;

    ivec2 backCrossing = p - along * back;
    ivec2 frontCrossing = p + along * (front + 1);
    vec4 backFlags = flagsAt(flags, backCrossing);
    vec4 frontFlags = flagsAt(flags, frontCrossing);
    int backNear = backFlags.b > 0.5 ? riserLength(crossings, backCrossing, across, true) : 0;
    int backFar = backFlags.a > 0.5 ? riserLength(crossings, backCrossing, across, false) : 0;
    int frontNear = frontFlags.b > 0.5 ? riserLength(crossings, frontCrossing, across, true) : 0;
    int frontFar = frontFlags.a > 0.5 ? riserLength(crossings, frontCrossing, across, false) : 0;

#if USE_DIAGONALS
    // A one-pixel run between risers on opposite sides is a step of a
    // staircase near 45 degrees.
    bool rising = n == 1 && backFar > 0 && backNear == 0 && frontNear > 0 && frontFar == 0;
    bool falling = n == 1 && backNear > 0 && backFar == 0 && frontFar > 0 && frontNear == 0;
    if (rising || falling) {
        ivec2 side = rising ? -across : across;
        ivec2 ahead = diagonalWalk(flags, p, along, side, polarity);
        ivec2 behind = diagonalWalk(flags, p, -along, -side, polarity);
        int m = ahead.x + behind.x + 1;
        if (m >= 2) {
            // Line offset anchors: where a staircase of this direction
            // turns flat along the run it lies at its far extreme.
            float startAnchor = behind.y == endRunFlat ? 1.0 : (behind.y == endRiserFlat ? 0.0 : 0.5);
            float endAnchor = ahead.y == endRunFlat ? 0.0 : (ahead.y == endRiserFlat ? 1.0 : 0.5);
            if (falling) {
                startAnchor = 1.0 - startAnchor;
                endAnchor = 1.0 - endAnchor;
            }
            float k = float(behind.x);
            float halfRun = 0.5 * float(m + 1);
            float u = 0.5 + (startAnchor - 0.5) * max(0.0, 1.0 - (k + 1.0) / halfRun)
                          + (endAnchor - 0.5) * max(0.0, 1.0 - (float(m) - k) / halfRun);
            steady = 0.0;
            return vec2(u * u, (1.0 - u) * (1.0 - u)) * 0.25;
        }
    }
#endif

    float backHeight = endHeight(backNear, backFar, n);
    float frontHeight = endHeight(frontNear, frontFar, n);
    if (backHeight > 1.0)
        backHeight = frontHeight > 1.0 ? 0.0 : -frontHeight;
    if (frontHeight > 1.0)
        frontHeight = -backHeight;

    float backArea = endArea(backHeight, float(back), float(n));
    float frontArea = endArea(frontHeight, float(front), float(n));
    return vec2(max(backArea, 0.0) + max(frontArea, 0.0), max(-backArea, 0.0) + max(-frontArea, 0.0));
}

vec2 encode(vec2 w)
{
    w = min(w, 0.5);
    return steady > 0.5 ? (1.0 + 254.0 * w) / 255.0 : (129.0 + 252.0 * w) / 255.0;
}

void main()
{
    ivec2 p = ivec2(floor(gl_TexCoord[0].st * vec2(frameSize)));
    vec4 h = texelFetch2D(sourceH, p, 0);
    vec4 v = texelFetch2D(sourceV, p, 0);
    vec4 predicate = vec4(0.0);
    if (h.r + h.g > 0.5)
        predicate.rg = encode(boundaryWeights(sourceH, sourceV, p, ivec2(1, 0), ivec2(0, -1), h.rg));
    if (v.r + v.g > 0.5)
        predicate.ba = encode(boundaryWeights(sourceV, sourceH, p, ivec2(0, 1), ivec2(-1, 0), v.rg));
    imageStore(predicateStore, p, predicate);
    gl_FragColor = vec4(0.0);
}
