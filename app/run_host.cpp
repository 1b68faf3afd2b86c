#include "app/run_host.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/settings.h"
#include "display/exit_status.h"
#include "host/headless/headless_host.h"
#include "host/recorder/recorder.h"
#include "host/terminal/terminal_abilities.h"
#include "host/terminal/terminal_host.h"
#include "host/window/window_host.h"
#include "output/output_file.h"

namespace intro {

namespace {

// The hosts to try in turn: the one asked for, or for the best a window, else the terminal.
std::vector<HostEntry> hosts_for(const Options& options) {
  if (options.record_path) return {run_recording};
  if (options.screenshot_path) return {run_screenshot};
  switch (options.host) {
    case HostChoice::headless:
      return {run_headless};
    case HostChoice::window:
      return {run_window};
    case HostChoice::terminal:
      return {run_terminal};
    case HostChoice::best:
      break;
  }
  return {run_window, run_terminal};
}

// A recording or a picture is no text to read: as compressors do, it goes to standard output only
// when that is a file or a pipe, not a terminal, where it would be a screenful of bytes.
void check_not_to_terminal(const Options& options) {
  const auto to_standard_output = [](const std::optional<std::string>& path) {
    return path && *path == OutputFile::standard_output;
  };
  const char* option = to_standard_output(options.record_path)       ? "--record"
                       : to_standard_output(options.screenshot_path) ? "--screenshot"
                                                                     : nullptr;
  if (option && isatty(STDOUT_FILENO) == 1)
    throw UsageError(std::string(option) +
                     " -: standard output is a terminal; redirect it to a file or a pipe, or "
                     "give a file name");
}

bool named(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// As far as the environment tells without trying: the window needs a desktop named, the terminal
// a terminal on standard output that can place its cursor.
bool window_may_work() {
  return named("DISPLAY") || named("WAYLAND_DISPLAY");
}
bool terminal_may_work() {
  return isatty(STDOUT_FILENO) == 1 && detect_abilities(environ).places_cursor;
}

// What else would show the show here: a host that was not tried and may work, and the recordings,
// which work anywhere.
std::string what_works_here(HostChoice tried) {
  const bool window_tried = tried == HostChoice::best || tried == HostChoice::window;
  const bool terminal_tried = tried == HostChoice::best || tried == HostChoice::terminal;
  std::string offers;
  if (!window_tried && window_may_work()) offers += "--host window (in a window on this desktop), ";
  if (!terminal_tried && terminal_may_work()) offers += "--host terminal (in this terminal), ";
  return offers +
         "--record show.gif (records it as an animated GIF, or show.mp4 as a video) or "
         "--screenshot shot.png --at 30 (its picture at 30 s)";
}

// Says why the show cannot be seen here and what would work instead.
int cannot_show(const std::string& reasons, HostChoice tried) {
  std::fprintf(stderr, "intro: cannot show the show here: %s.\nWhat works here: %s.\n",
               reasons.c_str(), what_works_here(tried).c_str());
  return exit_failure;
}

}  // namespace

int run_host(const Options& options) {
  check_not_to_terminal(options);
  const HostSettings settings = settings_of(options);
  std::string reasons;
  for (const HostEntry host : hosts_for(options)) {
    try {
      return host(settings);
    } catch (const HostUnavailable& unavailable) {
      reasons += (reasons.empty() ? "" : ", and ") + std::string(unavailable.what());
    }
  }
  return cannot_show(reasons, options.host);
}

}  // namespace intro
