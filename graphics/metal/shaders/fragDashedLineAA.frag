#version 450
#extension GL_GOOGLE_include_directive : require

#include "DashedLine.glsl"

void main() {
    if (paintPattern())
        return;
    vec2 line = endPoint - startPoint;
    vec2 fromStart = gl_FragCoord.xy - startPoint;
    float nearest = saturate(dot(line, fromStart) / max(dot(line, line), 1e-30));
    float apart = length(fromStart - nearest * line);
    result = vec4(color.rgb, color.a * saturate(penWidth - 2 * apart));
}
