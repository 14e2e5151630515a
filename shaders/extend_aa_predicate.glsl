// TPXAA extend pass: this frame's predicate, steadied by the history.
//
// Technique: temporal filtering of the blending weights, never of colours.
// The weights of short patterns (runs of one or two pixels: dots, short
// dashes, the steps of steep thin lines; the dashes of lines thinner than a
// pixel; and stripes) are what jumps from frame to frame as a thin feature
// or a fine pattern crawls over the pixel grid. For them, where the
// boundary was an edge of a short pattern in the previous TPXAA frame too,
// the weight moves towards the history by a share of HISTORY_SHARE when both
// agree, falling linearly to nothing at a difference of REJECT_DIFFERENCE.
// Everything else is this frame's predicate as it is:
// - the weights of long runs and staircases, which follow a moving edge
//   smoothly already and would only lag;
// - a boundary that is no edge now: it keeps level 0, so nothing is ever
//   blended behind an edge that moved away;
// - a boundary that was no edge before, the first frame after a rebuild
//   (the history starts cleared to level 0) and a new scene.
// On a static picture the first frame takes its predicate (no history) and
// every later one finds the same levels in the history, so the result is
// exactly the PXAA predicate from the first frame on.
//
// Inputs: source (unit 0, GL_NEAREST), this frame's predicate;
//         prev (unit 1, GL_NEAREST), the previous TPXAA frame's result.
//         Both in the fill pass's encoding: one level per boundary side
//         (R, G for the bottom boundary, B, A for the left one); 0 no edge,
//         1 to 128 a short pattern's weight (level - 1) / 254, 129 to 255 a
//         long run's weight (level - 129) / 252.
// Output: the extended predicate, same encoding, into this frame's history
//         entry.
// FRAME_WIDTH, FRAME_HEIGHT: the texel grid.
#extension GL_EXT_gpu_shader4 : enable

#define HISTORY_SHARE 0.5
#define REJECT_DIFFERENCE 0.4

uniform sampler2D source;
uniform sampler2D prev;

vec4 shortPattern(vec4 level)
{
    return step(0.5, level) * step(level, vec4(128.5));
}

void main()
{
    ivec2 p = ivec2(floor(gl_TexCoord[0].st * vec2(FRAME_WIDTH, FRAME_HEIGHT)));
    vec4 now = floor(texelFetch2D(source, p, 0) * 255.0 + 0.5);
    vec4 before = floor(texelFetch2D(prev, p, 0) * 255.0 + 0.5);
    vec4 difference = abs(now - before) / 254.0;
    vec4 share = HISTORY_SHARE * shortPattern(now) * shortPattern(before)
               * clamp(1.0 - difference / REJECT_DIFFERENCE, 0.0, 1.0);
    gl_FragColor = floor(mix(now, before, share) + 0.5) / 255.0;
}
