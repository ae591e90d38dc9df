#version 450
#extension GL_GOOGLE_include_directive : require

#include "FastRect.glsl"

layout(location = 0) out vec2 texCoord;
layout(location = 1) flat out vec2 rectScale;

layout(binding = 4, std430) readonly buffer DrawFastFramedRectFragmentUniform {
    vec4 color;
    vec2 lineWidth;
};

void main() {
    DrawFastRectUniform rect = rects[gl_InstanceIndex];
    vec2 pixel = userToPixel(rect.startPos - 0.5 * scaleFactor * lineWidth + rect.rectScale * position) - 0.5;
    gl_Position = pixelToClip(roundAway(pixel));
    texCoord = 2 * position - 1;
    rectScale = rect.rectScale;
}
