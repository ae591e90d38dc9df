#version 450
#extension GL_GOOGLE_include_directive : require

#define PER_FRAME 2
#define TRANSFORM 3
#include "Vertex.glsl"

layout(location = 0) in vec2 position;
layout(location = 1) in vec2 scaleFactor;

layout(binding = 1, std430) readonly buffer DrawFramedRectUniform {
    vec2 startPos;
    vec2 rectScale;
    vec2 frameWidth;
};

void main() {
    gl_Position = userToClip(startPos + rectScale * position + frameWidth * scaleFactor);
}
