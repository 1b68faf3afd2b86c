#pragma once
#include <string>

#include "host/host_settings.h"

namespace intro {

// Runs the show in the terminal on standard output, drawn as `settings.terminal.draw` names, and
// gives the exit status. Throws HostUnavailable, before touching anything, when standard output
// is not a terminal or is one that can show no picture; TerminalGone when the terminal goes away
// during the show.
int run_terminal(const HostSettings& settings);

// The libraries the terminal host runs on: "libchafa 1.12.4, ncurses 6.4.20221231".
std::string terminal_libraries();

}  // namespace intro
