// What the vertex functions share. A function names its buffers' indices in PER_FRAME and TRANSFORM first.

#include "Rounding.glsl"

#ifndef PER_FRAME
#define PER_FRAME 1
#endif

layout(binding = PER_FRAME, std430) readonly buffer PerFrameUniform {
    float contentScale;
    vec2 inverseViewportOffset;
    vec2 inverseViewportScale;
} frame;

vec4 pixelToClip(vec2 pixel) {
    return vec4((pixel + frame.inverseViewportOffset) * frame.inverseViewportScale, 0, 1);
}

#ifdef TRANSFORM
layout(binding = TRANSFORM, std430) readonly buffer TransformMatrixUniform {
    mat2 matrix;
    vec2 offset;
} transform;

vec2 userToPixel(vec2 user) {
    return frame.contentScale * (transform.matrix * user + transform.offset);
}

vec4 userToClip(vec2 user) {
    return pixelToClip(userToPixel(user));
}
#endif
