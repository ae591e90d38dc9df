#version 450
#extension GL_GOOGLE_include_directive : require

#include "PolyScan.glsl"

layout(location = 0) in vec2 xy;
layout(location = 1) flat in int columnIndex;

struct PolyScanDataAAFS {
    vec4 coeff;
    vec2 edge;
    float backColorScaler;
};

BUFFER(1) Columns {
    PolyScanDataAAFS columns[];
};

void main() {
    PolyScanDataAAFS column = columns[columnIndex];
    float y = xy.y;
    float subColumn = roundAway(xy.x);
    vec2 toEdges = column.edge - y;
    vec2 offEdges = saturate(kEdge + abs(kScaleByWidth) * abs(toEdges));
    bool below = y < 0;
    bool inside = column.edge.x <= y && y <= column.edge.y;

    // The two components stand for the slopes towards the column's two neighbours.
    vec2 slopes = below ? column.coeff.xy : column.coeff.zw;
    bvec2 level = equal(slopes, vec2(0));
    vec2 run = (below ? toEdges.x : toEdges.y) * slopes;
    vec2 t = mix(run * contentScale, vec2(-1), level);
    vec2 offSlopes = saturate(vec2(subColumn + 1 - contentScale + t.x, t.y - subColumn));
    offSlopes = mix(offSlopes, vec2(1), lessThan(t, vec2(0)));
    if (noAntiAlias())
        offSlopes = step(0.5, offSlopes);
    float offFrame = offEdges.x * offEdges.y * offSlopes.x * offSlopes.y;

    vec2 filled = mix(saturate(2 * run), vec2(inside ? 1 : 0), level);
    filled = mix(1 - filled, filled, below ? lessThanEqual(slopes, vec2(0)) : greaterThanEqual(slopes, vec2(0)));
    float fill = mix(filled.x, filled.y, saturate((2 - contentScale) * 0.5 + subColumn));

    float frameAlpha = frameColor.a * (1 - offFrame);
    float fillAlpha = fillColor.a * fill;
    float backAlpha = backColor.a * (inside ? 1 : column.backColorScaler);
    vec3 inner = mix(fillColor.rgb * fillAlpha, frameColor.rgb, frameAlpha);
    float innerAlpha = mix(fillAlpha, 1, frameAlpha);
    result = vec4(backColor.rgb * backAlpha * (1 - innerAlpha) + inner, mix(backColor.a, 1, innerAlpha));
}
