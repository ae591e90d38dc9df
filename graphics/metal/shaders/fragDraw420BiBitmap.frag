#version 450
#extension GL_GOOGLE_include_directive : require

#include "Video.glsl"

TEXTURE(0) texture2D luma;
TEXTURE(1) texture2D chroma;

void main() {
    result = fromYCbCr(vec3(samplePlane(luma).r, samplePlane(chroma).rg));
}
