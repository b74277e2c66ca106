#version 440

layout(location = 0) out vec4 fragColor;

// The colour the blend factors take: mixed towards white for multiply, premultiplied for screen.
layout(std140, binding = 0) uniform buf {
    mat4 matrix;
    vec4 colour;
};

void main() {
    fragColor = colour;
}
