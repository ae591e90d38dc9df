#version 450
#extension GL_GOOGLE_include_directive : require

#define TRANSFORM 3
#include "Vertex.glsl"

layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec2 uv2;
layout(location = 3) in uint slice;
layout(location = 0) out vec2 texCoord;
layout(location = 1) flat out uint texIndex;

layout(binding = 2, std430) readonly buffer FontUniform {
    float horizontaloffset;
    float verticaloffset;
};

void main() {
    vec2 pixel = floor(frame.contentScale * (position + vec2(horizontaloffset, verticaloffset)));
    if (frame.contentScale == 1)
        pixel.y += 1;
    gl_Position = pixelToClip(transform.matrix * pixel + frame.contentScale * transform.offset);
    texCoord = uv;
    texIndex = slice;
}
