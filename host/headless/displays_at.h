#pragma once
#include <vector>

#include "display/display.h"
#include "host/headless/headless_presenter.h"
#include "intro/show.h"

namespace intro {

// A whole show on the virtual clock, looked at: its length and what it showed at chosen moments.
struct ShownDisplays {
  Cycles length = 0;
  std::vector<Display> displays;  // one for each moment inside the show
};

// Runs the show and keeps the display shown at each of `moments` (show time, in order): the
// display of the stretch of show time that holds the moment. `watch`, when given, sees every
// stretch as well.
ShownDisplays displays_at(const ShowSettings& settings, const std::vector<Cycles>& moments,
                          const HeadlessPresenter::Watcher& watch = {});

}  // namespace intro
