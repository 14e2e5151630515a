// Luma pass: copies the resolved colour and adds its luma.
//
// Input:  source (unit 0), the resolved frame, RGBA8, sampled at texel centres.
// Output: RGB = the colour unchanged, A = Rec. 709 luma of the stored
//         (gamma-encoded) colour, dot(rgb, (0.2126, 0.7152, 0.0722)).
//         FXAA reads it as its luma, PXAA and TPXAA as `image`.
// FRAME_WIDTH and FRAME_HEIGHT are not needed: the quad's coordinates hit
// texel centres.
uniform sampler2D source;

void main()
{
    vec3 color = texture2D(source, gl_TexCoord[0].st).rgb;
    gl_FragColor = vec4(color, dot(color, vec3(0.2126, 0.7152, 0.0722)));
}
