#include "host/terminal/terminfo.h"

// Last: the capability names they define are macros.
#include <curses.h>
#include <term.h>

namespace intro {

bool described_without_cursor_addressing(const std::string& term) {
  if (term.empty()) return false;
  TERMINAL* const before = cur_term;
  int found = 0;  // 1 once the entry is read
  setupterm(term.c_str(), -1, &found);
  if (found != 1) return false;
  const char* const move_cursor = tigetstr("cup");
  const bool absent = move_cursor == nullptr || move_cursor == reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  set_curterm(before);
  return absent;
}

std::string terminfo_library() {
  return curses_version();
}

}  // namespace intro
