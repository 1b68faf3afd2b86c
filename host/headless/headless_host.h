#pragma once
#include "host/host_settings.h"

namespace intro {

// Runs the whole show at once on the virtual clock, showing nothing; says how long it ran in show
// time and gives exit_success, or exit_failure when that cannot be written.
int run_headless(const HostSettings& settings);

}  // namespace intro
