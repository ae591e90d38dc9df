#version 450
#extension GL_GOOGLE_include_directive : require

#include "Bitmap.glsl"

TEXTURE(0) texture2D bitmap;

void main() {
    result = texture(sampler2D(bitmap, boundSampler), uvScale * texCoord) * color.a;
}
