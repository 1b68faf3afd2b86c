#pragma once
#include <string>

namespace intro_reference {

// The printed item of a single-precision value, worked out apart from the program's own code:
// the C library's exact decimal conversion gives the digits, and the layout is built from them
// with plain string handling. Used to check the program's number printing.
std::string reference_item(float v);

}  // namespace intro_reference
