#include "app/run_host.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/settings.h"
#include "display/exit_status.h"
#include "host/headless/headless_host.h"
#include "host/output/output_file.h"
#include "host/recorder/recorder.h"
#include "host/terminal/terminal_host.h"
#include "host/window/window_host.h"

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

// Says why the show cannot be seen here and what would work instead.
int cannot_show(const std::string& reasons) {
  std::fprintf(
      stderr,
      "intro: cannot show the show here: %s.\n"
      "Options that work anyway: --headless (runs the whole show on a virtual clock), "
      "--record FILE.gif (records it), --host terminal (shows it in a terminal, run from one), "
      "--host window (shows it in a window, on a desktop).\n",
      reasons.c_str());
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
  return cannot_show(reasons);
}

}  // namespace intro
