// TPXAA extend pass: this frame's predicate, steadied by the history.
//
// Technique: per pixel, where the previous extended predicate blends towards
// the same neighbour with a similar weight (difference at most
// REJECT_DIFFERENCE), the result is the average of both, so weights that
// jitter as an edge creeps across the pixel grid move half as far. Anywhere
// else (no edge now, another neighbour, a weight far off) the history is
// dropped and this frame's predicate is taken as it is: a moved edge or a
// changed scene leaves no blend behind. Within SNAP_DIFFERENCE the current
// value is taken, so a static scene settles exactly on the PXAA predicate
// despite 8-bit rounding. The history entries start cleared to 0, which the
// first frame rejects like any missing edge.
//
// Inputs: source (unit 0, GL_NEAREST), this frame's predicate;
//         prev (unit 1, GL_NEAREST), the previous TPXAA frame's result.
//         Both: weight towards the bottom (R), top (G), left (B) or right (A)
//         neighbour, times 2; at most one channel non-zero.
// Output: the extended predicate, same encoding, into this frame's history
//         entry.
// FRAME_WIDTH, FRAME_HEIGHT: the texel grid.
#extension GL_EXT_gpu_shader4 : enable

#define REJECT_DIFFERENCE 0.25
#define SNAP_DIFFERENCE (1.5 / 255.0)

uniform sampler2D source;
uniform sampler2D prev;

void main()
{
    ivec2 p = ivec2(floor(gl_TexCoord[0].st * vec2(FRAME_WIDTH, FRAME_HEIGHT)));
    vec4 current = texelFetch2D(source, p, 0);
    vec4 history = texelFetch2D(prev, p, 0);

    vec4 difference = abs(current - history);
    float largest = max(max(difference.r, difference.g), max(difference.b, difference.a));
    bool sameNeighbour = all(equal(greaterThan(current, vec4(0.0)), greaterThan(history, vec4(0.0))));
    bool keep = sameNeighbour && largest <= REJECT_DIFFERENCE && largest > SNAP_DIFFERENCE;
    gl_FragColor = keep ? 0.5 * (current + history) : current;
}
