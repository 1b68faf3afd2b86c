#pragma once
#include "display/presenter.h"
#include "display/show_time.h"

namespace intro {

// How a show is set up: when it starts on the time of day, and how fast the effects build up.
struct ShowSettings {
  Cycles start_of_day = 0;  // cycles since midnight at the first instant of the show
  Cycles pixel_read_cost = default_pixel_read_cost();

  // About 130 microseconds a pixel read: the title's effects take a quarter of a second, the
  // credits' recolour about one second.
  static constexpr Cycles default_pixel_read_cost() { return cycles_of_microseconds(130.0); }
};

// Runs the whole intro on one time line, shown by `presenter`; gives the show's length.
Cycles run_show(Presenter& presenter, const ShowSettings& settings);

}  // namespace intro
