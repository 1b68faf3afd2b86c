#include "host/template/template_screen.h"

#include <thread>

#include "display/exit_status.h"

namespace intro {

LiveScreen::WallClock::duration TemplateScreen::present_interval() const {
  return std::chrono::milliseconds(16);  // a 60 Hz display
}

void TemplateScreen::present(const Display&, const Frame& frame, Rect) {
  shown_ = frame;
}

void TemplateScreen::show_status(const PlayerStatus& status) {
  status_ = status;
}

ScreenEvent TemplateScreen::wait_until(std::optional<WallClock::time_point> wake) {
  // With no events of its own, nothing could end a wait without a time: the show stops instead.
  if (!wake) {
    ScreenEvent stop;
    stop.kind = ScreenEvent::Kind::stop;
    stop.exit_code = exit_success;
    return stop;
  }
  std::this_thread::sleep_until(*wake);
  return {};
}

}  // namespace intro
