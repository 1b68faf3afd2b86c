#include "host/web/web_host.h"

#include "display/exit_status.h"
#include "host/player/live_player.h"
#include "host/web/link_seconds.h"
#include "host/web/page_bridge.h"
#include "host/web/web_screen.h"

namespace intro::web {

namespace {

// A show waiting for the page has its stack saved by asyncify; a second show started then would
// unwind over it and corrupt both. Only the first may run.
class OneShowAtATime {
 public:
  OneShowAtATime() : admitted_(!running_) { running_ = true; }
  ~OneShowAtATime() {
    if (admitted_) running_ = false;
  }
  OneShowAtATime(const OneShowAtATime&) = delete;
  OneShowAtATime& operator=(const OneShowAtATime&) = delete;

  bool admitted() const { return admitted_; }

 private:
  static inline bool running_ = false;
  bool admitted_;
};

// The one canvas of the page, and the picture in it; made, it shows the display as found.
Canvas& page_canvas() {
  static Canvas canvas;
  return canvas;
}

}  // namespace

void show_found_display() {
  page_canvas();
}

int run_web_page(const HostSettings& settings) {
  const OneShowAtATime guard;
  if (!guard.admitted()) {
    report_problem("A show is already running on this page; another cannot start inside it.");
    return exit_failure;
  }
  report_clock_start(link_clock_start(settings.show.start_of_day));
  // The canvas holds the display as found (or the end of the show before) while the time line is
  // made, which takes the browser some tens of milliseconds.
  const TimeLine time_line(settings.show);
  WebScreen screen(page_canvas(), time_line);
  LivePlayer player(screen, settings.live, time_line, save_page_screenshot);
  return player.play(settings.show);
}

}  // namespace intro::web
