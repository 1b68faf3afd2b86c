#pragma once
#include <limits>
#include <string>
#include <string_view>

#include "host/player/live_screen.h"

namespace intro {

inline constexpr int any_width = std::numeric_limits<int>::max();

// "0:03.50 / 1:16.07  title  paused  speed 2  loop" in at most `width` columns: where it does not
// fit, the scene's name goes first, then the show's length, then the gaps narrow to one space;
// what still does not fit is cut.
std::string position_line(const PlayerStatus& status, int width = any_width);

// `text` in at most `width` columns: cut, with "…" at the end, when it does not fit.
std::string fit_line(std::string_view text, int width);

}  // namespace intro
