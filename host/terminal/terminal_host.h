#pragma once
#include "host/host_settings.h"

namespace intro {

// Runs the show in the terminal on standard output, drawn as `settings.terminal.draw` names, and
// gives the exit status. Throws HostUnavailable, before touching anything, when standard output
// is not a terminal.
int run_terminal(const HostSettings& settings);

}  // namespace intro
