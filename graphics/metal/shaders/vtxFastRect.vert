#version 450
#extension GL_GOOGLE_include_directive : require

#include "FastRect.glsl"

void main() {
    DrawFastRectUniform rect = rects[gl_InstanceIndex];
    gl_Position = userToClip(rect.startPos + rect.rectScale * position);
}
