#define PER_FRAME 2
#define TRANSFORM 3
#include "Vertex.glsl"

layout(location = 0) in vec2 position;
layout(location = 1) in vec2 scaleFactor;

struct DrawFastRectUniform {
    vec2 startPos;
    vec2 rectScale;
};

layout(binding = 1, std430) readonly buffer Rects {
    DrawFastRectUniform rects[];
};
