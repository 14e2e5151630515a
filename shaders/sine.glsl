// Shader-aliasing pattern: concentric-free sine stripes whose frequency rises
// steadily across the quad, so every sample rate meets a band it can't resolve.
//
// Input:  texture coordinate set 0 only (s runs u to u + 1, t 0 to 1 upwards);
//         no uniforms, no textures.
// Output: a grey level in [0, 1], alpha 1.
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    // Phase grows quadratically with t: stripes of rising frequency, tilted by s.
    float phase = 6.2831853 * (4.0 + 60.0 * uv.y) * uv.y * 2.0 + 40.0 * uv.x;
    float value = 0.5 + 0.5 * sin(phase) * sin(25.0 * uv.x * (1.0 + 3.0 * uv.y));
    gl_FragColor = vec4(vec3(value), 1.0);
}
