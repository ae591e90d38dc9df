#include "Fragment.glsl"

BUFFER(0) PolyScanUniform {
    vec4 backColor;
    vec4 fillColor;
    vec4 frameColor;
    float kEdge;
    float kScaleByWidth;
    float contentScale;
    uint flags;
};

bool noAntiAlias() {
    return (flags & 0xFF) != 0;
}
