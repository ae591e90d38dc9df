#include "Bitmap.glsl"

BUFFER(1) YCbCrColorMatrixUniform {
    mat3 matrix;
    vec3 offset;
};

#define samplePlane(plane) texture(sampler2D(plane, constantSampler), uvScale * texCoord)

vec4 fromYCbCr(vec3 components) {
    vec3 c = components + offset;
    return vec4(c.x * matrix[0] + c.y * vec3(0, matrix[1].yz) + c.z * vec3(matrix[2].xy, 0), color.a);
}
