// Placeholder until the chain's shader lands: passes its unit-0 input through.
uniform sampler2D colorTex;
out vec4 fragColor;
void main() { fragColor = texture(colorTex, gl_TexCoord[0].st); }
