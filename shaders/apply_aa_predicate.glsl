// PXAA apply pass: blends every pixel with its four neighbours by the
// weights of the predicate.
//
// Technique: the neighbourhood blend of morphological anti-aliasing. Each
// boundary's two weights are stored at the pixel that owns it (the pixel
// above a row boundary, the one to the right of a column boundary), so a
// pixel gathers its weight towards the bottom and the left from its own
// texel, towards the top from the texel above and towards the right from
// the texel to the right. The colour is (1 - sum w) * pixel + sum w * neighbour.
// Each weight is the area of a line reconstructed for one boundary alone;
// where a pixel has edges on several sides the areas overlap, and adding
// them up would blend it twice over. So the two weights of a pixel between
// edges of one axis (a stem, a wire, a dot one pixel thin) are held to
// THIN_CAP together, and all four to TOTAL_CAP, never below the largest
// single weight: an edge of a solid shape keeps its full ramp, small text
// and thin wires keep most of their ink. The dashes and dots of a line
// thinner than a pixel (two short patterns on one axis, or edges on all
// four sides) take up to 1/2 and fade instead of vanishing.
// A pixel with no edge on any boundary is copied texel for texel, so flat
// areas come through bit-exact.
//
// Inputs: predicate (unit 0, GL_NEAREST), from the fill pass: one level per
//         boundary side, R = this pixel towards the pixel below, G = the
//         pixel below towards this one, B = this pixel towards its left
//         neighbour, A = the left neighbour towards this one. Level 0: no
//         edge; 1 to 128: weight (level - 1) / 254; 129 to 255: weight
//         (level - 129) / 252.
//         image (unit 1): the luma image, RGB colour (A = luma), fetched
//         texel by texel.
// Output: the anti-aliased colour, alpha 1.
// FRAME_WIDTH, FRAME_HEIGHT: the texel grid, and the image border beyond
// which there is no neighbour.
#extension GL_EXT_gpu_shader4 : enable

#define THIN_CAP 0.35
#define TOTAL_CAP 0.4

uniform sampler2D predicate;
uniform sampler2D image;

vec4 predicateAt(ivec2 p)
{
    return all(lessThan(p, ivec2(FRAME_WIDTH, FRAME_HEIGHT))) ? texelFetch2D(predicate, p, 0) : vec4(0.0);
}

vec4 weightsOf(vec4 stored)
{
    vec4 level = floor(stored * 255.0 + 0.5);
    return mix(max(level - 1.0, 0.0) / 254.0, (level - 129.0) / 252.0, step(128.5, level));
}

// Weights towards the bottom, top, left and right neighbour (levels: the
// stored levels), held so that a pixel between two edges of one axis (a stem
// or a wire one pixel thin) takes at most THIN_CAP from that pair, and a
// pixel with edges on several sides at most TOTAL_CAP in all; no cap holds a
// sum below the largest single weight. A pair of two short patterns (the
// dashes and dots of a line thinner than a pixel) is held to 1/2, and so is
// an isolated dot (edges on all four sides) in all.
vec4 heldWeights(vec4 weight, vec4 level)
{
    float total = dot(weight, vec4(1.0));
    if (all(greaterThan(weight, vec4(0.0))))
        return weight * min(1.0, 0.5 / total);
    vec4 shortPattern = step(0.5, level) * step(level, vec4(128.5));
    float largest = max(max(weight.x, weight.y), max(weight.z, weight.w));
    vec2 pairs = vec2(weight.x + weight.y, weight.z + weight.w);
    vec2 pairCap = max(vec2(THIN_CAP), vec2(max(weight.x, weight.y), max(weight.z, weight.w)));
    pairCap = max(pairCap, 0.5 * shortPattern.xz * shortPattern.yw);
    weight *= min(vec2(1.0), pairCap / max(pairs, vec2(1e-6))).xxyy;
    total = dot(weight, vec4(1.0));
    return total > TOTAL_CAP ? weight * (max(TOTAL_CAP, largest) / total) : weight;
}

void main()
{
    ivec2 p = ivec2(floor(gl_TexCoord[0].st * vec2(FRAME_WIDTH, FRAME_HEIGHT)));
    vec4 own = predicateAt(p);
    // Towards the bottom, top, left and right neighbour.
    vec4 stored = vec4(own.r, predicateAt(p + ivec2(0, 1)).g, own.b, predicateAt(p + ivec2(1, 0)).a);
    vec3 color = texelFetch2D(image, p, 0).rgb;
    if (stored != vec4(0.0)) {
        vec4 weight = heldWeights(weightsOf(stored), floor(stored * 255.0 + 0.5));
        color = (1.0 - dot(weight, vec4(1.0))) * color
              + weight.x * texelFetch2D(image, p + ivec2(0, -1), 0).rgb
              + weight.y * texelFetch2D(image, p + ivec2(0, 1), 0).rgb
              + weight.z * texelFetch2D(image, p + ivec2(-1, 0), 0).rgb
              + weight.w * texelFetch2D(image, p + ivec2(1, 0), 0).rgb;
    }
    gl_FragColor = vec4(color, 1.0);
}
