// The run's one scene renderer, whose field is the run's one ParticleField. The display window
// sets it up, the window procedure resizes it and the main loop draws its frames.
#pragma once

#include "render/scene_renderer.h"

namespace tessarine {

extern SceneRenderer sceneRenderer;

} // namespace tessarine
