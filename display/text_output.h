#pragma once
#include <string_view>

#include "display/display.h"

namespace intro {

// Text is a byte string in code page 437.
using Bytes = std::string_view;

// Colour of text drawn from now on: 0 to 255 on the graphics screen, 0 to 31 on the text screen.
void set_foreground(Display& display, int colour);
// Moves the text cursor; rows 1 to 25, columns 1 to 40.
void locate(Display& display, int row, int column);
// Writes the text at the cursor and ends the line.
void print_text_line(Display& display, Bytes text);
// Writes the text at the cursor, moving to a new line first when it does not fit on this one.
void write_item(Display& display, Bytes text);
// Column 1 of the next row, scrolling the text window at its bottom.
void end_line(Display& display);

}  // namespace intro
