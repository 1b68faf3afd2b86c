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

// The page's canvas: paints a display's screen in its colours.
class Canvas {
 public:
  void paint(const Display& display);

 private:
  Frame frame_;
  std::vector<std::uint8_t> rgba_;
};

// Shows the show on the page's canvas under the viewer's control (see PlayControl): it paints the
// screen when it has changed, takes the page's commands (the player's keys, the scrubber's seeks)
// and waits for the browser's next frame until the page's clock reaches the show time asked for;
// while paused it waits for the page's next command alone. The page's controls follow the state
// it reports.
class WebPresenter final : public Presenter {
 public:
  WebPresenter(const LiveSettings& live, const TimeLine& time_line, Canvas& canvas);

  PlayControl& control() { return control_; }

  void show_until(const Display& display, Cycles until) override;
  void finish(const Display& display, Cycles at) override;

 private:
  void wait_for_stretch(const Display& display);
  void take_commands();
  void press(Key key);
  bool wants_paint(const Display& display) const;
  void paint(const Display& display);
  void report_where();

  PlayControl control_;
  Canvas& canvas_;
  bool painted_ = false;
  std::uint64_t painted_changes_ = 0;
  std::uint64_t painted_jumps_ = 0;
  std::string text_reported_;
};

}  // namespace intro::web
