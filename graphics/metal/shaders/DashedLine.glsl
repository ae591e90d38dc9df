#include "Fragment.glsl"

layout(location = 0) in vec2 texCoord;

BUFFER(0) DrawDashedLineUniform {
    vec4 color;
    float normalizedHalfPenWidth;
    int dashCount;
    float totalDashLength;
    float capCurveLength;
    float dashLengths[12];
    float textureCoordScale;
    float dashPhase;
    vec2 startPoint;
    vec2 endPoint;
    float penWidth;
};

// The colour, less what a round cap cuts away at this distance from the end of a piece.
vec4 capped(float fromEnd, float v) {
    float across = 4 * (v - 0.5) * (v - 0.5);
    return capCurveLength > 0 && across + capCurveLength > fromEnd / capCurveLength ? vec4(0) : color;
}

// Sets the result where dashes or round caps decide it; false for a plain line.
bool paintPattern() {
    vec2 along = floor(texCoord) * textureCoordScale;
    float u = along.x;
    if (totalDashLength > 0) {
        float position = mod(u + dashPhase, totalDashLength);
        // With an odd number of lengths, painted and unpainted pieces swap in every other repetition.
        int swapped = (dashCount & 1) * int(mod(floor((u + dashPhase) / totalDashLength), 2));
        float start = 0;
        for (int i = 0; i < min(dashCount, 12); ++i) {
            if (position < dashLengths[i]) {
                float fromEnd = min(min(dashLengths[i] - position, abs(start - position)), 1 - u);
                result = ((i + swapped) & 1) == 0 ? capped(fromEnd, along.y) : vec4(0);
                return true;
            }
            start = dashLengths[i];
        }
    }
    result = capped(min(u, 1 - u), along.y);
    return capCurveLength > 0;
}
