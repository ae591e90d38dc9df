#version 450

// Packed 4:2:2 rows to RGBA: each pixel gets its own luma as green and its pair's blue and red. A pixel whose
// partner lies outside the rows borrows from its other neighbour, or takes neutral chroma.

layout(local_size_x = 64) in;

// Rows of whole pairs: a row that starts at an odd column has two bytes of padding in front.
layout(binding = 0, std430) readonly buffer Packed {
    uint words[];
};

layout(binding = 1, rgba8) uniform writeonly image2D unpacked;

layout(push_constant) uniform Region {
    ivec2 origin;
    ivec2 size;
    uint rowWords;
    uint greenFirst;
};

uint byteAt(uint row, uint index) {
    return (words[row * rowWords + index / 4] >> (8 * (index % 4))) & 0xFF;
}

void main() {
    const int x = int(gl_GlobalInvocationID.x), y = int(gl_GlobalInvocationID.y);
    if (x >= size.x || y >= size.y)
        return;
    const uint row = uint(y);
    const int column = origin.x + x;
    const uint padded = uint(x + (origin.x & 1));
    const uint lumaByte = greenFirst != 0 ? 0 : 1;
    const uint chromaByte = 1 - lumaByte;
    // The chroma of the pixel `step` columns away, or neutral outside the rows.
    #define chromaOf(step) \
        (x + (step) >= 0 && x + (step) < size.x ? byteAt(row, 2 * (padded + (step)) + chromaByte) : 128)

    const uint own = byteAt(row, 2 * padded + chromaByte);
    const bool odd = (column & 1) != 0;
    const int partner = odd ? -1 : 1;
    const bool partnerInside = x + partner >= 0 && x + partner < size.x;
    // An odd pixel lacks its pair's blue, an even one its red: they are borrowed from the next or the last pair.
    const uint other = partnerInside ? chromaOf(partner) : chromaOf(-partner);
    const uint blue = odd ? other : own, red = odd ? own : other;
    imageStore(unpacked, origin + ivec2(x, y), vec4(red, byteAt(row, 2 * padded + lumaByte), blue, 255) / 255.0);
}
