#version 450
#extension GL_GOOGLE_include_directive : require

#include "PolyScan.glsl"

layout(location = 0) in vec2 xy;
layout(location = 1) flat in int columnIndex;

struct PolyScanDataAANFFS {
    vec4 e;
    vec4 coeff;
    vec4 dy;
    vec4 direction;
    float backColorScaler;
};

BUFFER(1) Columns {
    PolyScanDataAANFFS columns[];
};

void main() {
    PolyScanDataAANFFS column = columns[columnIndex];
    float pixelHeight = abs(dFdy(xy.y));
    vec4 depth = xy.y + 0.5 * pixelHeight - column.e;
    vec4 low = clamp(depth - pixelHeight, vec4(0), abs(column.dy));
    vec4 high = clamp(depth, vec4(0), abs(column.dy));
    vec4 beyond = saturate((depth - high + (high * high - low * low) * abs(column.coeff)) / pixelHeight);
    vec4 within = abs(column.direction - beyond);

    vec2 halves = within.xy * within.zw;
    if (noAntiAlias())
        halves = step(1.0 / 256, halves);
    float fill = mix(halves.x, halves.y, saturate((2 - contentScale) * 0.5 + roundAway(xy.x)));
    float fillAlpha = fillColor.a * fill;
    float backAlpha = backColor.a * column.backColorScaler;
    result = vec4(mix(backColor.rgb * backAlpha, fillColor.rgb, fillAlpha), mix(backColor.a, 1, fillAlpha));
}
