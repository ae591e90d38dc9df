#version 450
#extension GL_GOOGLE_include_directive : require

#include "DashedLine.glsl"

void main() {
    paintPattern();
}
