#pragma once
#include "display/show_time.h"
#include "host/player/time_line.h"

namespace intro {

// Show time `t` in seconds with as few decimals as keep it on the screen state shown at `t` (two
// at least): what the page's link to the moment writes, so that the link opens on that screen.
double link_seconds(const TimeLine& line, Cycles t);

}  // namespace intro
