#version 450
#extension GL_GOOGLE_include_directive : require

#include "Vertex.glsl"

layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
layout(location = 0) out vec2 texCoord;

void main() {
    gl_Position = pixelToClip(position.xy);
    texCoord = uv;
}
