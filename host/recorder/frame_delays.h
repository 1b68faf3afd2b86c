#pragma once
#include <optional>

#include "display/frame.h"
#include "host/headless/refresh_sampler.h"

namespace intro {

// The states an animated GIF shows, passed on to `inner` with their starts rounded to the
// centisecond, the unit of a GIF's delays, so that each image starts within half a centisecond of
// its state and rounding never adds up. No image lasts under 2 cs, since browsers stretch shorter
// delays to 10 cs: where a state would, it is left out and the next one shown from its own start,
// so that a build-up of one state a refresh plays at its speed and the pauses keep their length.
// The first image starts at the start: it shows the first state, or the second where that starts
// less than 1 cs in; a last state that would last under 2 cs is left out.
class GifSteps final : public ScreenStates {
 public:
  static constexpr int shortest_cs = 2;

  explicit GifSteps(ScreenStates& inner) : inner_(inner) {}

  void begin_state(const Frame& frame, Cycles start) override;
  void end(Cycles end) override;

 private:
  ScreenStates& inner_;
  Frame held_;  // the latest state, passed on once the next one's start shows it lasts long enough
  std::optional<long long> held_cs_, passed_cs_;
};

// Show time `t` in centiseconds, rounded to the nearest.
long long centiseconds_of(Cycles t);

// A time in whole centiseconds as show time.
Cycles cycles_of_centiseconds(long long cs);

}  // namespace intro
