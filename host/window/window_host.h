#pragma once
#include <string>

#include "host/host_settings.h"

namespace intro {

// Runs the whole show in a desktop window and gives the exit status: 0 at the end of the show or
// when the viewer closes the window or presses Esc, 128 + the signal after SIGINT or SIGTERM.
// Throws HostUnavailable, before the show starts, when no window can be opened.
int run_window(const HostSettings& settings);

// The libraries the window runs on, with the versions loaded: "SDL 2.26.5".
std::string window_libraries();

}  // namespace intro
