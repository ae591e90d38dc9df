#version 450
#extension GL_GOOGLE_include_directive : require

#define TRANSFORM 2
#include "Vertex.glsl"

layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;

void main() {
    gl_Position = userToClip(position);
}
