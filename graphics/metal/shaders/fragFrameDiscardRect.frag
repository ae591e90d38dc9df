#version 450
#extension GL_GOOGLE_include_directive : require

#include "Fragment.glsl"

layout(location = 0) in vec2 texCoord;
layout(location = 1) flat in vec2 rectScale;

BUFFER(0) DrawFastFramedRectFragmentUniform {
    vec4 color;
    vec2 lineWidth;
};

void main() {
    if (!any(greaterThanEqual(lineWidth / rectScale, 1 - abs(texCoord))))
        discard;
    result = vec4(color.rgb, 1);
}
