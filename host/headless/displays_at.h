#pragma once
#include <cstdint>
#include <vector>

#include "display/display.h"
#include "host/headless/headless_presenter.h"
#include "intro/show.h"

namespace intro {

// One stretch of show time, and what the display showed in it.
struct Stretch {
  Cycles from = 0, until = 0;
  ScreenKind kind = ScreenKind::found;
  std::uint64_t changes = 0;  // the display's change count: equal counts, equal pictures
};

// A whole show on the virtual clock, looked at: its length, its stretches, and what it showed at
// chosen moments.
struct ShownDisplays {
  Cycles length = 0;
  std::vector<Stretch> stretches;
  std::vector<Display> displays;  // one for each moment inside the show or at its end

  // The stretches around `moment` in which the display did not change, as one.
  Stretch unchanged_around(Cycles moment) const;
};

// Runs the show and keeps the display shown at each of `moments` (show time, in order): the
// display of the stretch of show time that holds the moment, and at the show's end the display
// it ends on. `watch`, when given, sees every stretch as well.
ShownDisplays displays_at(const ShowSettings& settings, const std::vector<Cycles>& moments,
                          const HeadlessPresenter::Watcher& watch = {});

}  // namespace intro
