// Temporal anti-aliasing, resolve pass (after Karis 2014, "High-quality
// temporal supersampling", with Salvi's variance clipping).
//
// For each pixel: take the longest motion of the pixel and its four
// diagonal neighbours (so that an edge's anti-aliased fringe moves with the
// object), sample the previous history where the pixel's content was, through
// a Lanczos-3 filter (below), clip that colour in YCoCg towards the mean of
// the current 3 x 3 neighbourhood, to within gamma standard deviations
// (below), and blend the current frame in. The history's alpha counts the
// frames it holds; the current frame's weight is 1 / (count + 1), but no less
// than a floor: 1 / stillFrames while still; while moving, slowWeight at rest
// rising to motionWeight at a pixel a frame, and to 1 between fastFrom and
// fastTo pixels a frame, where the current frame, resampled at the pixel's
// centre, takes over. A still frame keeps the history unclipped: with no
// motion the history is the average of the same picture under other jitters,
// which clipping to one frame's neighbourhood would undo for anything thinner
// than a pixel.
//
// Input:  current, unit 0 - the post-processed frame, RGBA8, bilinear;
//         history, unit 1 - the previous history, RGBA16F, bilinear,
//         clamped to the edge;
//         motion, unit 2 - the velocity pass's motion in pixels, RG16F.
//         frameKind: 0 moving, 1 still, 2 start over (no history);
//         carriedFrames: the most frames the history counts as;
//         jitter: this frame's offset of the picture, in pixels.
// Output: 0 - the new history (RGB colour, A frame count);
//         1 - the output colour, with the current frame's alpha;
//         2 - RGB: the reprojected history before clipping;
//             A: how far clipping moved it (RGB distance, x 4, clamped);
//         3 - the motion used, in sixteenths of a pixel up to 16 pixels:
//             R rightward, G leftward, B upward, A downward.
uniform sampler2D current;
uniform sampler2D history;
uniform sampler2D motion;
uniform int frameKind;
uniform float motionWeight;
uniform float stillFrames;
uniform float carriedFrames;
uniform vec2 jitter;

// Clipping to mean +- gamma standard deviations: fastGamma for pixels
// moving a pixel a frame or more, widening to slowGamma as the motion falls
// to zero, where the reprojected history is nearly exact and a box drawn
// from one jittered frame of sub-pixel detail would clip the history anew
// every frame (flicker). Both twice Salvi's widths: at 1 and 5 the sliding
// shader pattern flickered half as much again (docs/taa.md).
const float fastGamma = 2.0;
const float slowGamma = 10.0;
// The moving frame's weight floor at rest. Slow content keeps a long
// history, which averages the jitter of sub-pixel detail away (a short one
// leaves it as shimmer); fast content keeps a short one, since every frame
// resamples the history and the blur it adds shows as lost detail and as
// change the reference does not have (docs/taa.md).
const float slowWeight = 1.0 / 30.0;
// From fastFrom to fastTo pixels a frame the floor rises to 1: the history,
// resampled a pixel or more away every frame, holds little that the frame
// does not, and its blur costs more than its averaging gains (docs/taa.md).
const float fastFrom = 0.75;
const float fastTo = 1.25;

const vec2 frameSize = vec2(FRAME_WIDTH, FRAME_HEIGHT);
const float pi = 3.14159265;

vec3 toYCoCg(vec3 c)
{
    return vec3(0.25 * c.r + 0.5 * c.g + 0.25 * c.b, 0.5 * c.r - 0.5 * c.b, -0.25 * c.r + 0.5 * c.g - 0.25 * c.b);
}

vec3 toRGB(vec3 c)
{
    return vec3(c.x + c.y - c.z, c.x + c.z, c.x - c.y - c.z);
}

// The Lanczos-3 kernel, 3 sin(pi x) sin(pi x / 3) / (pi x)^2, at distances
// x from the sample point, per axis; sinPiX = sin(pi x), sinThird = sin(pi x / 3).
vec2 lanczos(vec2 x, vec2 sinPiX, vec2 sinThird)
{
    return mix(3.0 * sinPiX * sinThird / (pi * pi * max(x * x, vec2(1e-8))), vec2(1.0), lessThan(abs(x), vec2(1e-3)));
}

// The history filter: Lanczos-3 over the 6 x 6 texels around uv. Every
// frame in motion resamples the history once more, so the filter's loss
// compounds: Catmull-Rom, whose phase falls short for detail near a pixel's
// size, left a slowly turning edge three frames behind the picture;
// Lanczos-3 keeps it in place (docs/taa.md). Per axis the middle two taps,
// both of positive weight, merge into one bilinear tap; of the 5 x 5 taps
// that leaves, the nine on the cross through the middle carry the weight
// (the others, products of two side lobes, are left out and the sum
// renormalised).
vec4 sampleHistory(vec2 uv)
{
    const float halfRoot3 = 0.8660254;
    vec2 position = uv * frameSize;
    vec2 centre = floor(position - 0.5) + 0.5;
    vec2 f = position - centre;
    // sin(pi (k - f)) = -(-1)^k sin(pi f); sin(pi (k - f) / 3) from the angle sum.
    vec2 s = sin(pi * f), s3 = sin(pi * f / 3.0), c3 = cos(pi * f / 3.0);
    vec2 wm2 = lanczos(-2.0 - f, -s, -halfRoot3 * c3 + 0.5 * s3);
    vec2 wm1 = lanczos(-1.0 - f, s, -halfRoot3 * c3 - 0.5 * s3);
    vec2 w0 = lanczos(-f, -s, -s3);
    vec2 w1 = lanczos(1.0 - f, s, halfRoot3 * c3 - 0.5 * s3);
    vec2 w2 = lanczos(2.0 - f, -s, halfRoot3 * c3 + 0.5 * s3);
    vec2 w3 = lanczos(3.0 - f, s, s3);
    vec2 wm = w0 + w1;
    vec2 m = (centre + w1 / wm) / frameSize;
    vec2 tm2 = (centre - 2.0) / frameSize, tm1 = (centre - 1.0) / frameSize;
    vec2 t2 = (centre + 2.0) / frameSize, t3 = (centre + 3.0) / frameSize;

    vec4 sum = texture(history, m) * (wm.x * wm.y) +
               texture(history, vec2(tm2.x, m.y)) * (wm2.x * wm.y) + texture(history, vec2(m.x, tm2.y)) * (wm.x * wm2.y) +
               texture(history, vec2(tm1.x, m.y)) * (wm1.x * wm.y) + texture(history, vec2(m.x, tm1.y)) * (wm.x * wm1.y) +
               texture(history, vec2(t2.x, m.y)) * (w2.x * wm.y) + texture(history, vec2(m.x, t2.y)) * (wm.x * w2.y) +
               texture(history, vec2(t3.x, m.y)) * (w3.x * wm.y) + texture(history, vec2(m.x, t3.y)) * (wm.x * w3.y);
    float weight = wm.x * wm.y + (wm2.x + wm1.x + w2.x + w3.x) * wm.y + wm.x * (wm2.y + wm1.y + w2.y + w3.y);
    return max(sum / weight, vec4(0.0));
}

// The current frame at a position between its pixels: Catmull-Rom through
// the 4 x 4 pixels around it from five bilinear taps (the four corner taps,
// whose weights are the smallest, left out and the sum renormalised).
vec3 sampleCurrent(vec2 position)
{
    vec2 centre = floor(position - 0.5) + 0.5;
    vec2 f = position - centre;
    vec2 d0 = 1.0 + f, d1 = f, d2 = 1.0 - f, d3 = 2.0 - f;
    vec2 w0 = -0.5 * (((d0 - 5.0) * d0 + 8.0) * d0 - 4.0);
    vec2 w1 = (1.5 * d1 - 2.5) * d1 * d1 + 1.0;
    vec2 w2 = (1.5 * d2 - 2.5) * d2 * d2 + 1.0;
    vec2 w3 = -0.5 * (((d3 - 5.0) * d3 + 8.0) * d3 - 4.0);
    vec2 w12 = w1 + w2;
    vec2 t0 = (centre - 1.0) / frameSize;
    vec2 t12 = (centre + w2 / w12) / frameSize;
    vec2 t3 = (centre + 2.0) / frameSize;

    vec3 sum = texture(current, vec2(t12.x, t0.y)).rgb * (w12.x * w0.y) +
               texture(current, vec2(t0.x, t12.y)).rgb * (w0.x * w12.y) +
               texture(current, t12).rgb * (w12.x * w12.y) +
               texture(current, vec2(t3.x, t12.y)).rgb * (w3.x * w12.y) +
               texture(current, vec2(t12.x, t3.y)).rgb * (w12.x * w3.y);
    float weight = w12.x * w0.y + w0.x * w12.y + w12.x * w12.y + w3.x * w12.y + w12.x * w3.y;
    return clamp(sum / weight, 0.0, 1.0);
}

// Moves c towards the box centre until it lies within the box (clipping
// rather than clamping keeps the colour's hue).
vec3 clipToBox(vec3 c, vec3 centre, vec3 extent)
{
    vec3 offset = c - centre;
    vec3 units = abs(offset) / max(extent, vec3(1.0 / 1024.0));
    float largest = max(units.x, max(units.y, units.z));
    return largest > 1.0 ? centre + offset / largest : c;
}

void main()
{
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    ivec2 last = ivec2(FRAME_WIDTH - 1, FRAME_HEIGHT - 1);
    vec4 here = texelFetch(current, pixel, 0);
    vec3 sum = vec3(0.0), sumOfSquares = vec3(0.0);
    vec2 velocity = vec2(0.0);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            ivec2 p = clamp(pixel + ivec2(dx, dy), ivec2(0), last);
            vec3 c = toYCoCg(texelFetch(current, p, 0).rgb);
            sum += c;
            sumOfSquares += c * c;
            if (dx != 0 && dy != 0 || dx == dy) {
                vec2 v = texelFetch(motion, p, 0).xy;
                if (dot(v, v) > dot(velocity, velocity))
                    velocity = v;
            }
        }
    vec3 mean = sum / 9.0;
    vec3 deviation = sqrt(max(sumOfSquares / 9.0 - mean * mean, vec3(0.0)));

    vec2 uv = (vec2(pixel) + 0.5 - velocity) / frameSize;
    bool inside = all(greaterThanEqual(uv, vec2(0.0))) && all(lessThanEqual(uv, vec2(1.0)));
    float speed = length(velocity);
    float slowness = clamp(speed, 0.0, 1.0);
    float fastness = frameKind == 0 ? smoothstep(fastFrom, fastTo, speed) : 0.0;
    // A pixel at rest reads its own history texel, which is what the filter
    // gives there; one that the frame takes over entirely needs no history.
    vec4 previous = vec4(0.0);
    if (frameKind != 2 && inside && fastness < 1.0)
        previous = speed == 0.0 ? texelFetch(history, pixel, 0) : sampleHistory(uv);
    float frames = previous.a < 0.5 ? 0.0 : min(previous.a, carriedFrames);

    vec3 reprojected = toYCoCg(previous.rgb);
    vec3 rectified = frameKind == 1 ? reprojected : clipToBox(reprojected, mean, mix(slowGamma, fastGamma, slowness) * deviation);
    float floorWeight = frameKind == 1 ? 1.0 / stillFrames : mix(mix(slowWeight, motionWeight, slowness), 1.0, fastness);
    float weight = max(1.0 / (frames + 1.0), floorWeight);
    // The frame's samples lie jitter away from the pixel centres: the average
    // of many frames is centred, but a frame that takes over shakes with them.
    vec3 now = here.rgb;
    if (fastness > 0.0)
        now = mix(now, sampleCurrent(vec2(pixel) + 0.5 + jitter), fastness);
    vec3 result = toRGB(mix(rectified, toYCoCg(now), weight));
    float held = min(frames + 1.0, 1.0 / floorWeight);

    gl_FragData[0] = vec4(result, held);
    gl_FragData[1] = vec4(result, here.a);
    float moved = length(toRGB(rectified) - previous.rgb);
    gl_FragData[2] = vec4(previous.rgb, min(moved * 4.0, 1.0));
    vec2 scaled = velocity * (16.0 / 255.0);
    gl_FragData[3] = clamp(vec4(scaled.x, -scaled.x, scaled.y, -scaled.y), 0.0, 1.0);
}
