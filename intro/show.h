#pragma once
#include "display/presenter.h"
#include "display/show_time.h"

namespace intro {

// Show time that one pixel read of an effect takes, in microseconds: the title's effects then take
// a quarter of a second, the credits' recolour about one second.
inline constexpr double default_pace_us = 130.0;

// How a show is set up: when it starts on the time of day, and how fast the effects build up.
struct ShowSettings {
  Cycles start_of_day = 0;  // cycles since midnight at the first instant of the show
  Cycles pixel_read_cost = cycles_of_microseconds(default_pace_us);
};

// Runs the whole intro on one time line, shown by `presenter`; gives the show's length.
Cycles run_show(Presenter& presenter, const ShowSettings& settings);

}  // namespace intro
