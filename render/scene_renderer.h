// The one module that draws: OpenGL 1.1 fixed function in immediate mode, plus gluPerspective.
// It owns the run's particle field; everything else it sets up lives in the current GL context.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/particle_field.h"

namespace tessarine {

// Hands out the falloff image's memory: null when it cannot be had. The renderer releases what it
// gets with std::free, so an allocator must return memory that std::free accepts.
using ImageAllocator = void* (*)(std::size_t bytes);

// The allocator the program runs with: std::malloc.
void* allocateWithMalloc(std::size_t bytes);

struct SceneRenderer {
    ParticleField field; // the one field of the run: scattered by setupScene, stepped by drawFrame

    // The one allocation of the run; tests swap it to see setupScene fail.
    ImageAllocator allocateImage = allocateWithMalloc;

    // Viewport and 45-degree perspective for a client area; a height of 0 counts as 1. With no
    // current context it changes nothing.
    void resizeScene(std::int32_t width, std::int32_t height);

    // One-time state: the falloff texture, additive blending, 5-pixel points, then the scatter.
    // False only when the texture image cannot be allocated; then no GL call has been made.
    bool setupScene();

    // Clears, places the camera, and draws one step of the swarm as one batch of points.
    bool drawFrame();
};

} // namespace tessarine
