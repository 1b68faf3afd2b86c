#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/player/key_map.h"

namespace intro {

// Turns what a terminal sends for key presses into keys: characters as they come, Backspace (DEL or
// BS), Alt+Enter (ESC CR), and the escape sequences of the arrow keys, Home (both the ESC [ and
// the ESC O forms) and F11. An ESC with nothing after it is the Esc key itself; an unknown
// sequence, or one cut short, is dropped whole.
std::vector<Key> keys_of(std::string_view bytes);

// Keys from a terminal's bytes as they arrive. Over a slow link an escape sequence can come in
// pieces (ESC, then "[C" a moment later): one cut short at the end of what came is held until its
// rest comes, or until `escape_wait` passes without more bytes, when it stands as it is (a lone
// ESC is then the Esc key).
class KeyReader {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration escape_wait = std::chrono::milliseconds(150);

  // The keys in what was held and `bytes`, which came at `now` (none may have come); or at
  // `came`, earlier, where something else held them meanwhile (an ESC that might have begun a
  // terminal's answer): the time they waited there counts.
  std::vector<Key> take(std::string_view bytes, Clock::time_point now);
  std::vector<Key> take(std::string_view bytes, Clock::time_point came, Clock::time_point now);
  // When what is held stands as it is; nothing when nothing is held.
  std::optional<Clock::time_point> held_until() const;

 private:
  std::string held_;
  Clock::time_point last_came_{};
};

}  // namespace intro
