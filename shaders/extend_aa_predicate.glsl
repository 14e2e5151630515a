// Placeholder until the chain's shader lands: passes its unit-0 input through.
uniform sampler2D source;
void main() { gl_FragColor = texture2D(source, gl_TexCoord[0].st); }
