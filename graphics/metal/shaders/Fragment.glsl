// The bindings of the fragment functions, as the GPU layer numbers them.

#include "Rounding.glsl"

#define BUFFER(index) layout(binding = 5 + index, std430) readonly buffer
#define TEXTURE(index) layout(binding = 7 + index) uniform
#define saturate(value) clamp(value, 0.0, 1.0)

layout(binding = 0) uniform sampler constantSampler;
layout(binding = 10) uniform sampler boundSampler;

layout(location = 0) out vec4 result;
