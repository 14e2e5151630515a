// TPXAA extend pass (draft: this frame's predicate as it is).
#extension GL_EXT_gpu_shader4 : enable

uniform sampler2D source;
uniform sampler2D prev;

void main()
{
    ivec2 p = ivec2(floor(gl_TexCoord[0].st * vec2(FRAME_WIDTH, FRAME_HEIGHT)));
    gl_FragColor = texelFetch2D(source, p, 0) + 0.0 * texelFetch2D(prev, p, 0);
}
