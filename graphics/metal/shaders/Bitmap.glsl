#include "Fragment.glsl"

layout(location = 0) in vec2 texCoord;

BUFFER(0) BitmapUniform {
    vec4 color;
    vec2 uvScale;
};
