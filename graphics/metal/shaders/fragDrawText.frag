#version 450
#extension GL_GOOGLE_include_directive : require

#include "Fragment.glsl"

layout(location = 0) in vec2 texCoord;
layout(location = 1) flat in uint texIndex;
TEXTURE(0) texture2DArray atlas;

BUFFER(0) FontFragmentUniform {
    vec4 color;
};

// 1 / (2 sqrt 2)
const float kSampleSpread = 0.35355;
const float kSampleWeight = 0.190476;

float coverageAt(vec2 offset) {
    float field = texture(sampler2DArray(atlas, boundSampler), vec3(texCoord + offset, texIndex)).r;
    // The field is flat far from the outline, where a width of 0 would divide by 0.
    float width = max(0.7 * length(vec2(dFdx(field), dFdy(field))), 1e-6);
    return smoothstep(0.5 - width, 0.5 + width, field);
}

void main() {
    vec2 dx = dFdx(texCoord);
    vec2 dy = dFdy(texCoord);
    vec2 axis = (dx + dy) * kSampleSpread;
    float r = length(dx - dy) * kSampleSpread;
    float sum = coverageAt(vec2(-r, -r)) + coverageAt(vec2(r, r)) + coverageAt(vec2(-r, r)) + coverageAt(vec2(r, -r)) +
                coverageAt(vec2(axis.x, 0)) + coverageAt(vec2(-axis.x, 0)) + coverageAt(vec2(0, axis.y)) +
                coverageAt(vec2(0, -axis.y));
    // Inside a glyph the weighted sum reaches 32/21: it must stop at full coverage before it scales a translucent
    // colour, where the target's clamp would come too late.
    result = vec4(color.rgb, color.a * min(kSampleWeight * sum, 1.0));
}
