#pragma once
#include <string>

#include "display/show_time.h"
#include "host/player/time_line.h"

namespace intro {

// Show time `t` in seconds with as few decimals as keep it on the screen state shown at `t` (two
// at least): what the page's link to the moment writes, so that the link opens on that screen.
double link_seconds(const TimeLine& line, Cycles t);

// The clock start a link writes for a show whose clock starts at `start_of_day`, the start of a
// timer tick: the time of day that tick reads, as HH:MM:SS.cc, which the clock-start option reads
// back as that same tick. The same `t` shows other screens on other clock starts.
std::string link_clock_start(Cycles start_of_day);

}  // namespace intro
