#pragma once
#include <optional>

#include "display/frame.h"
#include "host/headless/refresh_sampler.h"

namespace intro {

// A clip of the time line: from show time `from` to `to` (or the show's end).
struct Clip {
  Cycles from = 0;
  std::optional<Cycles> to;
};

// Passes on the states from `clip.from` to `clip.to`, their times counted from `clip.from`: the
// state on screen at `from` opens the clip, and the one on screen at `to` closes it.
class ClippedStates final : public ScreenStates {
 public:
  ClippedStates(ScreenStates& inner, Clip clip) : inner_(inner), clip_(clip) {}

  void begin_state(const Frame& frame, Cycles start) override;
  void end(Cycles end) override;

 private:
  void release();
  void close_at(Cycles t);

  ScreenStates& inner_;
  Clip clip_;
  Frame opening_;
  bool holding_ = false, done_ = false;
};

}  // namespace intro
