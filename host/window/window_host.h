#pragma once
#include <stdexcept>

#include "intro/show.h"

namespace intro {

struct WindowSettings {
  double speed = 1.0;               // how many times faster than real time the show runs
  bool fullscreen = false;          // start on the whole screen instead of in a window
  bool report_first_frame = false;  // print on stderr when the first frame was presented
};

// No window can be opened here; the message says why.
class WindowUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs the whole show in a desktop window and gives the exit code: 0 at the end of the show or
// when the viewer closes the window or presses Esc, 128 + the signal after SIGINT or SIGTERM.
// Throws WindowUnavailable, before the show starts, when no window can be opened.
int run_in_window(const ShowSettings& show, const WindowSettings& window);

}  // namespace intro
