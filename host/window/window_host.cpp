#include "host/window/window_host.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/window/stop_signals.h"
#include "host/window/window_presenter.h"

namespace intro {

namespace {

bool set_and_not_empty(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// INTRO_WINDOW_CAPTURE_AT: show times in seconds, separated by commas.
std::vector<Cycles> parse_capture_times(std::string_view text) {
  std::vector<Cycles> times;
  while (!text.empty()) {
    const auto comma = text.find(',');
    const std::string item(text.substr(0, comma));
    char* end = nullptr;
    const double seconds = std::strtod(item.c_str(), &end);
    if (item.empty() || *end != '\0' || !(seconds >= 0))
      throw std::runtime_error("INTRO_WINDOW_CAPTURE_AT: '" + item + "' is not a number of seconds");
    times.push_back(cycles_of_seconds(seconds));
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
  }
  std::sort(times.begin(), times.end());
  return times;
}

// The tests' and the benchmark's hooks; see the README's window section.
WindowProbes probes_from_environment() {
  WindowProbes probes;
  if (set_and_not_empty("INTRO_WINDOW_CAPTURE")) {
    probes.capture_dir = std::getenv("INTRO_WINDOW_CAPTURE");
    const char* at = std::getenv("INTRO_WINDOW_CAPTURE_AT");
    probes.capture_at = parse_capture_times(at ? at : "");
  }
  probes.report_first_frame = set_and_not_empty("INTRO_WINDOW_REPORT");
  return probes;
}

}  // namespace

int run_in_window(const ShowSettings& show, const WindowSettings& window) {
  // Without a desktop SDL would pick its invisible offscreen driver, and the show would run unseen.
  if (!set_and_not_empty("DISPLAY") && !set_and_not_empty("WAYLAND_DISPLAY"))
    throw WindowUnavailable("no desktop to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)");
  const StopSignals signals;
  WindowPresenter presenter(window, signals, probes_from_environment());
  try {
    run_show(presenter, show);
  } catch (const ShowStopped& stopped) {
    return stopped.exit_code;
  }
  return 0;
}

}  // namespace intro
