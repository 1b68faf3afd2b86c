#pragma once
#include <string_view>
#include <vector>

#include "display/show_time.h"
#include "intro/show.h"

namespace intro {

// The show's time line as a viewer walks it: how long it is, where each screen state that the
// refresh shows begins, and where each scene begins. Made once, on the virtual clock, for one
// show's settings (the clock start changes the countdown's length).
class TimeLine {
 public:
  explicit TimeLine(const ShowSettings& settings);

  Cycles length() const { return length_; }

  // The start of the first screen state after the one shown at `t`, or the end of the show.
  Cycles next_change(Cycles t) const;
  // The start of the screen state before the one shown at `t`, or 0.
  Cycles previous_change(Cycles t) const;
  // The start of the screen state shown at `t`.
  Cycles state_start(Cycles t) const;
  // The name of the scene at `t` ("title", ... "farewell"), or "end" once the show is over.
  std::string_view scene_at(Cycles t) const;

  struct SceneStart {
    std::string_view name;
    Cycles at;
  };
  const std::vector<SceneStart>& scene_starts() const { return scene_starts_; }

 private:
  Cycles length_ = 0;
  std::vector<Cycles> changes_;  // the starts of the screen states, in order, the first at 0
  std::vector<SceneStart> scene_starts_;
};

}  // namespace intro
