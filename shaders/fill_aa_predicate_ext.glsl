// PXAA fill pass: finds edge runs, reconstructs their line and scatters each
// pixel's coverage into the predicate with image stores.
//
// Technique: morphological anti-aliasing. A run is a maximal line of
// consecutive edges on one pixel boundary (a row boundary for horizontal
// runs, a column boundary for vertical ones). At each end, the riser beyond
// the run (a crossing edge one pixel long) tells where the original line
// went: towards the near side (height +1/2), towards the far side (-1/2), or
// nowhere (0); a longer crossing edge is a real corner and counts as none. The
// reconstructed line runs from each end's height linearly to the boundary at
// the middle of the run, so a Z (opposite ends) is one straight line, an L
// (one end) a half-length ramp; a U (both ends to the same side) is a real
// bump, not a staircase, and is left sharp. A pixel's weight is the area
// between the line and the boundary inside that pixel.
//
// Ownership, so that every texel is stored exactly once per frame:
// - a pixel without any edge stores 0 at itself;
// - every other pixel has claimed one of its boundaries (initialisation
//   pass), and is stored by the owner of the run segment holding that
//   boundary: runs are cut into segments at multiples of SEGMENT_LENGTH along
//   the run, and the segment's first pixel on the near side of the boundary
//   (above a horizontal run, right of a vertical one) searches both run ends
//   once and stores every claiming pixel of the segment, on either side.
// Searches reach MAX_SEARCH pixels each way; an end beyond that counts as an
// end without crossing edge.
//
// Inputs: sourceH (unit 0) and sourceV (unit 1), written by the
//         initialisation pass, GL_LINEAR: R = edge on the pixel's bottom
//         (sourceH) or left (sourceV) boundary, G = the pixel claims that
//         boundary, B = it claims the opposite one (top, right). Searches read
//         two edge flags per fetch between texel centres; all else is fetched
//         texel by texel.
// Output: image unit 0 (RGBA8, write-only), the predicate: the weight with
//         which the pixel takes the colour of its bottom (R), top (G), left
//         (B) or right (A) neighbour (at most 1/2 here; TPXAA's history may
//         reach 1); at most one channel is non-zero. The colour output is unused.
// FRAME_WIDTH, FRAME_HEIGHT: texel size for the searches and the image border
// at which runs stop.
#extension GL_EXT_gpu_shader4 : enable
#extension GL_ARB_shader_texture_lod : enable
#extension GL_ARB_shader_image_load_store : require

#define MAX_SEARCH 32
#define SEGMENT_LENGTH 16

uniform sampler2D sourceH;
uniform sampler2D sourceV;
writeonly uniform image2D predicateStore;

const vec2 frameSize = vec2(FRAME_WIDTH, FRAME_HEIGHT);

// Number of consecutive edges after p in direction `direction` (at most limit). One
// fetch a quarter texel from the nearer texel centre reads 1 when both of the
// next two flags are set, 3/4 when only the nearer one is.
int runExtent(sampler2D edges, ivec2 p, ivec2 direction, int limit)
{
    int extent = 0;
    for (int i = 0; i < MAX_SEARCH / 2; ++i) {
        if (extent >= limit)
            break;
        vec2 nearer = vec2(p + direction * (extent + 1)) + 0.5;
        float pair = texture2DLod(edges, (nearer + 0.25 * vec2(direction)) / frameSize, 0.0).r;
        if (pair < 0.5)
            break;
        extent += pair > 0.875 ? 2 : 1;
        if (pair <= 0.875)
            break;
    }
    return min(extent, limit);
}

// Edge flag of a boundary, 0 outside the image.
float flagAt(sampler2D flags, ivec2 p)
{
    bool inside = all(greaterThanEqual(p, ivec2(0))) && all(lessThan(p, ivec2(FRAME_WIDTH, FRAME_HEIGHT)));
    return inside ? texelFetch2D(flags, p, 0).r : 0.0;
}

// A staircase riser is one pixel long; a longer crossing edge is the side of
// a real corner (a glyph's stem meeting its foot) and bends no line.
float riserAt(sampler2D crossings, ivec2 p, ivec2 outwards)
{
    return flagAt(crossings, p) * (1.0 - flagAt(crossings, p + outwards));
}

// Height of the line at a run end: +1/2 when the riser beyond it lies on the
// near side, -1/2 on the far side, 0 for none or both.
float endHeight(sampler2D crossings, ivec2 nearPixel, ivec2 across)
{
    return 0.5 * (riserAt(crossings, nearPixel, -across) - riserAt(crossings, nearPixel + across, across));
}

// Signed area between the line and the boundary over one pixel that starts
// `from` pixels after an end of height h, in a run of length n.
float endArea(float h, float from, float n)
{
    float a = min(from, 0.5 * n);
    float b = min(from + 1.0, 0.5 * n);
    return h * ((b - a) - (b * b - a * a) / n);
}

bool startsRun(sampler2D edges, ivec2 p, ivec2 along)
{
    return p.x * along.x + p.y * along.y == 0 || texelFetch2D(edges, p - along, 0).r < 0.5;
}

// p owns a segment of the run on its boundary where the run starts or
// crosses a multiple of SEGMENT_LENGTH.
bool ownsSegment(vec4 flags, sampler2D edges, ivec2 p, ivec2 along)
{
    int position = p.x * along.x + p.y * along.y;
    return flags.r > 0.5 && (position % SEGMENT_LENGTH == 0 || startsRun(edges, p, along));
}

// Scatters the segment owned by p of the run on p's boundary. along: the run
// direction; across: from p's side to the far side; edges/crossings: the
// flags of this run's boundaries and of the crossing ones; nearWeight and
// farWeight: the predicate channel for each side's pixel.
void scatterSegment(ivec2 p, ivec2 along, ivec2 across, sampler2D edges, sampler2D crossings,
                    vec4 nearWeight, vec4 farWeight)
{
    int position = p.x * along.x + p.y * along.y;
    int lineLength = FRAME_WIDTH * along.x + FRAME_HEIGHT * along.y;
    bool runStart = startsRun(edges, p, along);

    int backLimit = min(MAX_SEARCH, position);
    int frontLimit = min(MAX_SEARCH, lineLength - 1 - position);
    int back = runStart ? 0 : runExtent(edges, p, -along, backLimit);
    int front = runExtent(edges, p, along, frontLimit);

    ivec2 first = p - along * back;
    ivec2 last = p + along * front;
    float backHeight = back < backLimit || runStart ? endHeight(crossings, first, across) : 0.0;
    float frontHeight = front < frontLimit ? endHeight(crossings, last + along, across) : 0.0;
    if (backHeight * frontHeight > 0.0) {
        backHeight = 0.0;
        frontHeight = 0.0;
    }

    float n = float(back + front + 1);
    int segmentEnd = min(front, SEGMENT_LENGTH - 1 - position % SEGMENT_LENGTH);
    for (int i = 0; i < SEGMENT_LENGTH; ++i) {
        if (i > segmentEnd)
            break;
        ivec2 nearPixel = p + along * i;
        float fromBack = float(back + i);
        float fromFront = float(front - i);
        float backArea = endArea(backHeight, fromBack, n);
        float frontArea = endArea(frontHeight, fromFront, n);
        float nearArea = max(backArea, 0.0) + max(frontArea, 0.0);
        float farArea = max(-backArea, 0.0) + max(-frontArea, 0.0);

        if (texelFetch2D(edges, nearPixel, 0).g > 0.5)
            imageStore(predicateStore, nearPixel, nearArea * nearWeight);
        if (texelFetch2D(edges, nearPixel + across, 0).b > 0.5)
            imageStore(predicateStore, nearPixel + across, farArea * farWeight);
    }
}

void main()
{
    ivec2 p = ivec2(floor(gl_TexCoord[0].st * frameSize));
    vec4 h = texelFetch2D(sourceH, p, 0);
    vec4 v = texelFetch2D(sourceV, p, 0);

    if (h.g + h.b + v.g + v.b == 0.0)
        imageStore(predicateStore, p, vec4(0.0));

    if (ownsSegment(h, sourceH, p, ivec2(1, 0)))
        scatterSegment(p, ivec2(1, 0), ivec2(0, -1), sourceH, sourceV, vec4(1, 0, 0, 0), vec4(0, 1, 0, 0));
    if (ownsSegment(v, sourceV, p, ivec2(0, 1)))
        scatterSegment(p, ivec2(0, 1), ivec2(-1, 0), sourceV, sourceH, vec4(0, 0, 1, 0), vec4(0, 0, 0, 1));
    gl_FragColor = vec4(0.0);
}
