#pragma once
#include <string>

#include "display/frame.h"
#include "display/show_time.h"

namespace intro {

// The screen a viewer sees at show time `position`, for a live player's screenshot key: a PNG at
// the default size (640 x 480) in `folder`, named intro-SS.ss.png by the show time, or
// intro-SS.ss-2.png, -3, ... when that name is taken, so that no screenshot replaces another;
// gives the file's name. Throws OutputError when it cannot be written.
std::string write_player_screenshot(const Frame& frame, Cycles position,
                                    const std::string& folder = ".");

}  // namespace intro
