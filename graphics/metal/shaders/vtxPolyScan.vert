#version 450
#extension GL_GOOGLE_include_directive : require

#define TRANSFORM 2
#include "Vertex.glsl"

layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 0) flat out vec4 limits;
layout(location = 1) flat out float backColorScaler;
layout(location = 2) out float y;

struct PolyScanData {
    float p[5];
};

layout(binding = 3, std430) readonly buffer Columns {
    PolyScanData columns[];
};

void main() {
    float p[5] = columns[gl_InstanceIndex].p;
    gl_Position = userToClip(vec2(position.x + gl_InstanceIndex * uv.x, position.y));
    limits = vec4(p[0], p[1], p[2], p[3]);
    backColorScaler = p[4];
    y = uv.y;
}
