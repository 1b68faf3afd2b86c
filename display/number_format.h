#pragma once
#include <string>

#include "display/display.h"

namespace intro {

// The printed item of a single-precision value: sign character, number, one blank.
std::string format_single(float v);
// Writes the item at the text cursor like any text, then ends the line.
void print_number_line(Display& display, float v);

}  // namespace intro
