#pragma once
#include <optional>

#include "display/frame.h"
#include "host/player/live_screen.h"

namespace intro {

// The starting point of a new live host: copy this folder, rename the class, and fill each call
// in for the new way of showing the show. As it stands it is a screen that keeps what it is
// handed and waits on the wall clock: the live player plays the whole show on it, and nobody
// sees it. Each call says what the real one does; the comments in live_screen.h say when it comes.
class TemplateScreen final : public LiveScreen {
 public:
  // How often the new screen can show a picture: its display's refresh, or what its link takes.
  WallClock::duration present_interval() const override;
  // Keep 1 where presenting is cheap; a slow link (a terminal over SSH) skips a few instead.
  int catch_up_gap() const override { return 1; }
  // Draw `changed` of `frame` (palette indices; palette_colours() gives their colours), or all
  // of it when that is simpler. `display` tells the text screen from the graphics screen.
  void present(const Display& display, const Frame& frame, Rect changed) override;
  // Show `status` (the position line, a message or the keys) where the viewer reads it.
  void show_status(const PlayerStatus& status) override;
  // Wait for the new host's events until `wake` and translate the first into a ScreenEvent:
  // its keys into Keys, a lost picture into `redraw`, its close into `stop`.
  ScreenEvent wait_until(std::optional<WallClock::time_point> wake) override;
  // Where the new host has fullscreen, answer fullscreen() and toggle_fullscreen() too.

  const Frame& shown() const { return shown_; }
  const PlayerStatus& status() const { return status_; }

 private:
  Frame shown_;
  PlayerStatus status_;
};

}  // namespace intro
