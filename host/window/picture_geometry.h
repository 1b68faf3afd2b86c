#pragma once
#include "display/geometry.h"

namespace intro {

// The window's first size on a desktop whose usable area is `usable`: the largest whole multiple
// of 320 x 240 that leaves a margin around it, at least 960 x 720 where that fits at all, and
// otherwise the largest 4:3 size that fits.
Size initial_window_size(Size usable);

// The largest 4:3 rectangle centred in `output`; the rest of the output is the black letterbox.
Rect letterboxed_rect(Size output);

}  // namespace intro
