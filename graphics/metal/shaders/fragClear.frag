#version 450
#extension GL_GOOGLE_include_directive : require

#include "Fragment.glsl"

void main() {
    result = vec4(0);
}
