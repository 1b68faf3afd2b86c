#pragma once
#include <optional>

namespace intro {

// Whether the symbol `code` inks the point (fx, fy) of its cell, both from 0 to 1 from the top
// left, as a terminal font draws the block elements and sextants; nothing for a symbol it does
// not know.
std::optional<bool> symbol_inks(char32_t code, double fx, double fy);

}  // namespace intro
