// PXAA apply pass: blends each pixel with the neighbour its predicate names.
//
// Technique: the neighbourhood blend of morphological anti-aliasing. One
// bilinear fetch, moved from the pixel's centre towards the neighbour by the
// weight, returns (1 - w) * pixel + w * neighbour. Pixels with an all-zero
// predicate (every pixel off an edge) are copied texel for texel.
//
// Inputs: predicate (unit 0, GL_NEAREST), from the fill pass: weight towards
//         the bottom (R), top (G), left (B) or right (A) neighbour, 0 to 1;
//         at most one channel is non-zero.
//         image (unit 1, GL_LINEAR): the luma image, RGB colour (A = luma).
// Output: the anti-aliased colour, alpha 1.
// FRAME_WIDTH, FRAME_HEIGHT: texel size of the offset fetch.
#extension GL_EXT_gpu_shader4 : enable
#extension GL_ARB_shader_texture_lod : enable

uniform sampler2D predicate;
uniform sampler2D image;

void main()
{
    vec2 frameSize = vec2(FRAME_WIDTH, FRAME_HEIGHT);
    ivec2 p = ivec2(floor(gl_TexCoord[0].st * frameSize));
    vec4 weight = texelFetch2D(predicate, p, 0);
    vec3 color;
    if (weight == vec4(0.0)) {
        color = texelFetch2D(image, p, 0).rgb;
    } else {
        vec2 offset = vec2(weight.a - weight.b, weight.g - weight.r);
        color = texture2DLod(image, (vec2(p) + 0.5 + offset) / frameSize, 0.0).rgb;
    }
    gl_FragColor = vec4(color, 1.0);
}
