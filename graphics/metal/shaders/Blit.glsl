#include "Fragment.glsl"

layout(location = 0) in vec2 texCoord;
TEXTURE(0) texture2D source;

void main() {
    result = texture(sampler2D(source, constantSampler), vec2(texCoord.x, 1 - texCoord.y));
}
