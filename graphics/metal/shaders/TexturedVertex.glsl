#define TRANSFORM 2
#include "Vertex.glsl"

layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 0) out vec2 texCoord;

void main() {
    gl_Position = userToClip(position);
    texCoord = uv;
}
