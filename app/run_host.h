#pragma once
#include "app/options.h"

namespace intro {

// Runs the show on the host the options name, or the best one available; gives the exit code.
// Throws UsageError when a recording would go to standard output and that is a terminal.
int run_host(const Options& options);

}  // namespace intro
