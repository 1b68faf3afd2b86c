#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "host/player/key_map.h"

namespace intro {

// Turns what a terminal sends for key presses into keys: characters as they come, Backspace (DEL or
// BS), Alt+Enter (ESC CR), and the escape sequences of the arrow keys, Home (both the ESC [ and
// the ESC O forms) and F11. An ESC with nothing
// after it in the same read is the Esc key itself; an unknown sequence is dropped whole.
std::vector<Key> keys_of(std::string_view bytes);

}  // namespace intro
