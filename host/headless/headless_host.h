#pragma once
#include "host/host_settings.h"

namespace intro {

// Runs the whole show at once on the virtual clock, showing nothing; says on standard error how
// long it ran in show time, and gives exit_success.
int run_headless(const HostSettings& settings);

}  // namespace intro
