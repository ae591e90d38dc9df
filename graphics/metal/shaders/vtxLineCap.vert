#version 450
#extension GL_GOOGLE_include_directive : require

#define TRANSFORM 3
#include "Vertex.glsl"

layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 0) out vec2 texCoord;
layout(location = 1) flat out vec2 direction;

struct LineCapVertexUniform {
    vec2 position;
    vec2 direction;
    float scale;
};

layout(binding = 2, std430) readonly buffer Corners {
    LineCapVertexUniform corners[];
};

void main() {
    LineCapVertexUniform corner = corners[gl_InstanceIndex];
    gl_Position = userToClip(position * corner.scale + corner.position);
    texCoord = uv;
    direction = corner.direction;
}
