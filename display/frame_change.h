#pragma once
#include "display/frame.h"
#include "display/geometry.h"

namespace intro {

// The smallest rectangle of `after` that holds every pixel differing from `before`; all of
// `after` when their sizes differ, empty when they are the same. Hosts send only this part.
Rect changed_rect(const Frame& before, const Frame& after);

}  // namespace intro
