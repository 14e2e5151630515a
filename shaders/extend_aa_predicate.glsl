// TPXAA extend pass: this frame's predicate, steadied by the history.
//
// Technique: per pixel, the previous extended predicate is first put in the
// terms of this frame's one. Blending towards the same neighbour it is taken
// as it is. Blending towards the opposite neighbour means an edge crept past
// the pixel's centre and the pixel changed sides: weight w towards the old
// neighbour is the same picture as 1 - w towards the new one. The result
// moves this frame's weight towards that history weight by a share of 1/2
// when both agree, falling linearly to 0 as they differ by
// REJECT_DIFFERENCE: weights that step as an edge creeps over the pixel grid
// move in smaller steps, while a fast change (less lag) or a disagreement
// keeps this frame's value. Without an edge now, or with history only across
// the other axis, this frame's predicate is taken as it is: a moved edge or
// a changed scene leaves no blend behind. Within SNAP_DIFFERENCE the current
// value is taken, so a static scene settles exactly on the PXAA predicate
// despite 8-bit rounding. The history entries start cleared to 0, which the
// first frame takes as no history.
//
// Inputs: source (unit 0, GL_NEAREST), this frame's predicate;
//         prev (unit 1, GL_NEAREST), the previous TPXAA frame's result.
//         Both: weight towards the bottom (R), top (G), left (B) or right (A)
//         neighbour, 0 to 1; at most one channel non-zero.
// Output: the extended predicate, same encoding, into this frame's history
//         entry.
// FRAME_WIDTH, FRAME_HEIGHT: the texel grid.
#extension GL_EXT_gpu_shader4 : enable

#define REJECT_DIFFERENCE 0.4
#define SNAP_DIFFERENCE (1.5 / 255.0)

uniform sampler2D source;
uniform sampler2D prev;

void main()
{
    ivec2 p = ivec2(floor(gl_TexCoord[0].st * vec2(FRAME_WIDTH, FRAME_HEIGHT)));
    vec4 current = texelFetch2D(source, p, 0);
    vec4 history = texelFetch2D(prev, p, 0);

    // The one non-zero channel of the current predicate, as a mask.
    vec4 direction = vec4(greaterThan(current, vec4(0.0)));
    float weight = dot(current, direction);
    float sameSide = dot(history, direction);
    float otherSide = dot(history.grab, direction);
    float previous = sameSide > 0.0 ? sameSide : (otherSide > 0.0 ? 1.0 - otherSide : -1.0);

    float difference = abs(previous - weight);
    bool keep = weight > 0.0 && previous >= 0.0 && difference > SNAP_DIFFERENCE;
    float historyShare = 0.5 * clamp(1.0 - difference / REJECT_DIFFERENCE, 0.0, 1.0);
    gl_FragColor = keep ? mix(weight, previous, historyShare) * direction : current;
}
