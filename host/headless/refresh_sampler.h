#pragma once
#include <cstdint>

#include "display/frame.h"
#include "display/presenter.h"

namespace intro {

// The VGA's 320 x 200 256-colour screen is refreshed from a 25.175 MHz dot clock, 800 dots a line
// and 449 lines a frame: 70.086 Hz. Refresh `k` begins at this show time (cycles, rounded down).
Cycles refresh_time(std::int64_t k);

// Receives what the viewer sees, one state at a time.
class ScreenStates {
 public:
  virtual ~ScreenStates() = default;
  // From `start` on, the screen shows `frame`, which differs from the state before.
  virtual void begin_state(const Frame& frame, Cycles start) = 0;
  // The show ended at `end`; the last state lasted until then.
  virtual void end(Cycles end) = 0;
};

// A virtual host that looks at the display at every refresh of the screen, as a monitor would, and
// passes on each state seen there. Identical states in a row are one state: rewriting the same
// pixels shows nothing new.
class RefreshSampler final : public Presenter {
 public:
  explicit RefreshSampler(ScreenStates& states) : states_(states) {}

  void show_until(const Display& display, Cycles until) override;
  void finish(const Display& display, Cycles at) override;

 private:
  ScreenStates& states_;
  std::int64_t next_refresh_ = 0;
  bool seen_any_ = false;
  std::uint64_t changes_seen_ = 0;
  Frame shown_;
  Frame scratch_;
};

}  // namespace intro
