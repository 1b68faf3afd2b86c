#pragma once
#include <string>

namespace intro {

// Whether the terminfo entry of `term` says that the terminal cannot move its cursor to a place,
// as a dumb terminal cannot. A name the database does not know, or none, says nothing: false.
bool described_without_cursor_addressing(const std::string& term);

// The terminfo library loaded, as it names itself ("ncurses 6.4.20221231").
std::string terminfo_library();

}  // namespace intro
