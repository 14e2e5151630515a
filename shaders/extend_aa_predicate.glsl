// TPXAA extend pass (draft).
#extension GL_EXT_gpu_shader4 : enable
#define HISTORY_SHARE 0.5
#define REJECT_DIFFERENCE 0.4
#define SAME_SET 0

uniform sampler2D source;
uniform sampler2D prev;

void main()
{
    ivec2 p = ivec2(floor(gl_TexCoord[0].st * vec2(FRAME_WIDTH, FRAME_HEIGHT)));
    vec4 current = texelFetch2D(source, p, 0);
    vec4 history = texelFetch2D(prev, p, 0);
    vec4 nowSet = vec4(greaterThan(current, vec4(0.0)));
    vec4 thenSet = vec4(greaterThan(history, vec4(0.0)));
    vec4 both = nowSet * thenSet * vec4(lessThan(current, vec4(128.5 / 255.0))) * vec4(lessThan(history, vec4(128.5 / 255.0)));
#if SAME_SET
    if (nowSet != thenSet)
        both = vec4(0.0);
#endif
    vec4 share = HISTORY_SHARE * both * clamp(1.0 - abs(current - history) * (255.0 / 254.0) / REJECT_DIFFERENCE, 0.0, 1.0);
    gl_FragColor = floor(mix(current, history, share) * 255.0 + 0.5) / 255.0;
}
