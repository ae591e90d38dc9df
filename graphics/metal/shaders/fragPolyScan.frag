#version 450
#extension GL_GOOGLE_include_directive : require

#include "PolyScan.glsl"

layout(location = 0) flat in vec4 limits;
layout(location = 1) flat in float backColorScaler;
layout(location = 2) in float y;

void main() {
    if (limits[1] <= y && y < limits[2])
        result = fillColor;
    else if (limits[0] <= y && y < limits[3])
        result = frameColor;
    else
        result = vec4(backColor.rgb * backColorScaler, backColor.a);
}
