// PXAA apply pass (draft).
#extension GL_EXT_gpu_shader4 : enable
#define WEIGHT_CAP 0.5

uniform sampler2D predicate0;
uniform sampler2D image;

vec4 predicateAt(ivec2 p)
{
    bool inside = all(lessThan(p, ivec2(FRAME_WIDTH, FRAME_HEIGHT)));
    return inside ? texelFetch2D(predicate0, p, 0) : vec4(0.0);
}

void main()
{
    ivec2 p = ivec2(floor(gl_TexCoord[0].st * vec2(FRAME_WIDTH, FRAME_HEIGHT)));
    vec4 own = predicateAt(p);
    // Towards bottom, top, left, right.
    vec4 stored = vec4(own.r, predicateAt(p + ivec2(0, 1)).g, own.b, predicateAt(p + ivec2(1, 0)).a);
    vec4 level = floor(stored * 255.0 + 0.5);
    vec4 weight = mix(max(level - 1.0, 0.0) / 254.0, (level - 129.0) / 252.0, vec4(greaterThanEqual(level, vec4(129.0))));
    vec3 color = texelFetch2D(image, p, 0).rgb;
    if (weight != vec4(0.0)) {
        float total = weight.x + weight.y + weight.z + weight.w;
        if (total > WEIGHT_CAP)
            weight *= WEIGHT_CAP / total;
        vec3 sum = (1.0 - dot(weight, vec4(1.0))) * color;
        sum += weight.x * texelFetch2D(image, p + ivec2(0, -1), 0).rgb;
        sum += weight.y * texelFetch2D(image, p + ivec2(0, 1), 0).rgb;
        sum += weight.z * texelFetch2D(image, p + ivec2(-1, 0), 0).rgb;
        sum += weight.w * texelFetch2D(image, p + ivec2(1, 0), 0).rgb;
        color = sum;
    }
    gl_FragColor = vec4(color, 1.0);
}
