#version 450
#extension GL_GOOGLE_include_directive : require

#include "ColorFill.glsl"

layout(location = 0) sample in vec2 texCoord;
layout(location = 1) flat in vec2 direction;

void main() {
    bool covered = dot(texCoord, texCoord) <= 1 || 1 - dot(direction, texCoord) <= 2;
    result = vec4(color.rgb, covered ? color.a : 0);
}
