// Intermediate view: one intermediate image of a post-process chain in
// legible colours, for the viewer's I key.
//
// What each stored byte of each channel means is decided on the CPU, by the
// table of intermediate images (src/ppaa/IntermediateImages.cpp) that the
// measuring tool's report reads as well; this pass only looks it up.
//
// Inputs: image (unit 0), the intermediate image, RGBA8, fetched texel by
//         texel at the fragment's own pixel (the target has its size);
//         colours (unit 1), 256 x 4 RGBA8: texel (s, c) is the colour that
//         stored byte s of channel c adds to the pixel (black for a channel
//         that is not shown).
// Output: the sum of the four channels' colours, clamped to white; alpha 1.
// No FRAME_WIDTH or FRAME_HEIGHT: gl_FragCoord addresses the texel.
#extension GL_EXT_gpu_shader4 : enable

uniform sampler2D image;
uniform sampler2D colours;

vec3 colourOf(float stored, int channel)
{
    return texelFetch2D(colours, ivec2(int(stored), channel), 0).rgb;
}

void main()
{
    vec4 stored = floor(texelFetch2D(image, ivec2(gl_FragCoord.xy), 0) * 255.0 + 0.5);
    vec3 colour = colourOf(stored.r, 0) + colourOf(stored.g, 1) + colourOf(stored.b, 2) + colourOf(stored.a, 3);
    gl_FragColor = vec4(min(colour, vec3(1.0)), 1.0);
}
