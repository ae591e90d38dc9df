#version 450
#extension GL_GOOGLE_include_directive : require

#define TRANSFORM 2
#include "Vertex.glsl"

layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 0) out vec2 xy;
layout(location = 1) flat out int columnIndex;

struct PolyScanDataAA {
    float p[7];
};

layout(binding = 3, std430) readonly buffer Columns {
    PolyScanDataAA columns[];
};

layout(binding = 4, std430) readonly buffer PolyScanDim {
    float mid, height, minHH, yUp, yDn, dx, scanWidth, left;
};

void main() {
    float p[7] = columns[gl_InstanceIndex].p;
    float side = uv.y < 0 ? -1 : 1;
    float value = side < 0 ? min(p[4], p[4] - max(p[0], p[1])) : max(p[5], p[5] - min(p[2], p[3]));
    float range = yDn - yUp;
    float t = height == minHH ? 0 : (value - yUp) * height / range;
    float y = clamp(t + minHH * side, 0, height);
    gl_Position = userToClip(vec2((gl_InstanceIndex + uv.x) * scanWidth + left, y - 0.5 * height + mid));
    xy = vec2(uv.x != 0 ? frame.contentScale - 1 : 0, y * range / height + yUp);
    columnIndex = gl_InstanceIndex;
}
