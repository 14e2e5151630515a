// Temporal anti-aliasing, velocity pass: each fragment's motion in pixels
// since the previous frame.
//
// Input:  gl_TexCoord[1] - the fragment's surface point at the previous
//         frame's time, in clip space through this frame's camera (jitter
//         included, so that it cancels against gl_FragCoord);
//         with ALPHA_TESTED, coverage, unit 0 - the texture whose alpha the
//         alpha test reads (the fence). Without it the program fetches
//         nothing: the other scenes draw with the alpha test off.
// Output: RG = gl_FragCoord.xy - the previous position, in pixels of the
//         FRAME_WIDTH x FRAME_HEIGHT target; A = the coverage alpha (1
//         without ALPHA_TESTED).
#ifdef ALPHA_TESTED
uniform sampler2D coverage;
#endif

void main()
{
    vec2 previous = gl_TexCoord[1].xy / gl_TexCoord[1].w;
    vec2 previousPixel = (previous * 0.5 + 0.5) * vec2(FRAME_WIDTH, FRAME_HEIGHT);
#ifdef ALPHA_TESTED
    float alpha = texture(coverage, gl_TexCoord[0].st).a;
#else
    float alpha = 1.0;
#endif
    gl_FragColor = vec4(gl_FragCoord.xy - previousPixel, 0.0, alpha);
}
