/*
 * Builds one display and clock for the whole show, runs the scenes on them, then gives the
 * presenter the final display and time.
 */
#include "intro/show.h"

#include "display/show_clock.h"
#include "intro/intro.h"

namespace intro {

Cycles run_show(Presenter& presenter, const ShowSettings& settings) {
  Display display;
  ShowClock clock(display, presenter, settings.start_of_day, settings.pixel_read_cost);
  Intro intro{display, clock};
  run_intro(intro, [&](std::string_view scene) { presenter.scene_begins(scene, clock.now()); });
  presenter.finish(display, clock.now());
  return clock.now();
}

}  // namespace intro
