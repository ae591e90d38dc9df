// GLSL's own round leaves halves to the driver.
#define roundAway(value) (sign(value) * floor(abs(value) + 0.5))
