#pragma once
#include "display/frame.h"
#include "host/window/picture_geometry.h"

namespace intro {

// The smallest rectangle of `after` that holds every pixel differing from `before`; all of
// `after` when their sizes differ, empty when they are the same.
Rect changed_region(const Frame& before, const Frame& after);

}  // namespace intro
