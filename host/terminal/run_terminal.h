#pragma once
#include "host/terminal/draw_method.h"
#include "intro/show.h"

namespace intro {

// Runs the show in the terminal on standard output; gives the exit code. Throws
// std::runtime_error, before touching anything, when standard output is not a terminal.
int run_terminal(const ShowSettings& settings, DrawMethod method, double speed);

}  // namespace intro
