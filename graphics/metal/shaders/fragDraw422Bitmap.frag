#version 450
#extension GL_GOOGLE_include_directive : require

#include "Video.glsl"

TEXTURE(0) texture2D packedPlane;

void main() {
    result = fromYCbCr(samplePlane(packedPlane).gbr);
}
