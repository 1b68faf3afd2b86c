#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/frame.h"
#include "host/player/live_screen.h"
#include "host/player/time_line.h"
#include "host/web/page_bridge.h"

namespace intro::web {

// The page's canvas and the picture it shows, in RGBA where the page reads it. Made, it shows the
// display as found, which stands there while the show's time line is made.
class Canvas {
 public:
  Canvas();

  // Puts `frame` on the canvas; only `changed` differs from the frame painted before.
  void paint(const Frame& frame, Rect changed);

 private:
  std::vector<std::uint8_t> rgba_;
};

// The page as the live player's screen: the picture on the canvas, where the show stands on the
// page's bar, and the viewer's keys and seeks from the page's queue of commands. Its waits hand
// control back to the browser: on a timer until the moment waited for, which a command ends early,
// or, with no moment, until the next command alone, so that a screen that holds still costs the
// browser nothing.
class WebScreen final : public LiveScreen {
 public:
  // Tells the page of the show's time line: its length, where its scenes begin, its keys.
  WebScreen(Canvas& canvas, const TimeLine& time_line);

  WallClock::duration present_interval() const override;
  void present(const Display& display, const Frame& frame, Rect changed) override;
  void show_status(const PlayerStatus& status) override;
  ScreenEvent wait_until(std::optional<WallClock::time_point> wake) override;
  bool fullscreen() const override;
  void toggle_fullscreen() override;

 private:
  std::optional<ScreenEvent> next_command();

  Canvas& canvas_;
  const TimeLine& time_line_;
  std::optional<PlayerState> reported_;  // its scene is one of the time line's names
  bool keys_shown_ = false;
  std::string text_reported_;
};

// The player's screenshot on the page: the page downloads the canvas's picture and tells the
// viewer itself.
std::string save_page_screenshot(const Frame& frame, Cycles at);

}  // namespace intro::web
