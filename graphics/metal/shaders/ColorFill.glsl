#include "Fragment.glsl"

BUFFER(0) ColorFillUniform {
    vec4 color;
};
