#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "display/frame.h"
#include "display/presenter.h"
#include "host/host_settings.h"
#include "host/player/play_control.h"
#include "host/player/time_line.h"

namespace intro::web {

// The page's canvas: paints a display's screen in its colours, sending the page only the
// rectangle that differs from the picture it shows.
class Canvas {
 public:
  void paint(const Display& display);

 private:
  Frame shown_;
  Frame frame_;
  std::vector<std::uint8_t> rgba_;  // the picture shown, which the page reads where it lies
};

// Shows the show on the page's canvas under the viewer's control (see PlayControl): it paints the
// screen when it has changed, at most once a frame of the browser's, takes the page's commands
// (the player's keys, the scrubber's seeks) and otherwise sleeps until the show time asked for is
// due or a command comes; while paused it waits for the page's next command alone. Between two
// changes of the screen it asks the browser for nothing. The page's controls follow the state it
// reports whenever that changes.
class WebPresenter final : public Presenter {
 public:
  WebPresenter(const LiveSettings& live, const TimeLine& time_line, Canvas& canvas);

  PlayControl& control() { return control_; }

  void show_until(const Display& display, Cycles until) override;
  void finish(const Display& display, Cycles at) override;

 private:
  void wait_for_stretch(const Display& display);
  bool take_commands();
  void press(Key key);
  bool wants_paint(const Display& display) const;
  void paint(const Display& display);
  void report_where();

  PlayControl control_;
  Canvas& canvas_;
  // The browser is drawing a frame and nothing has been painted in it yet.
  bool in_frame_ = false;
  bool painted_ = false;
  std::uint64_t painted_changes_ = 0;
  std::uint64_t painted_jumps_ = 0;
  std::string text_reported_;
};

}  // namespace intro::web
