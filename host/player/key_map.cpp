/*
 * Holds one table of key bindings and derives everything else from it: the action for a pressed
 * key, the full list of keys and the one-line list. Both texts are built from the table on first
 * use and then kept. The one-line list goes through brief_entries(), which merges neighbouring
 * bindings, and keys_line(), which fits the merged entries to a width.
 */
#include "host/player/key_map.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace intro {

namespace {

constexpr Key character(char32_t c) {
  return {c, NamedKey::none};
}
constexpr Key named(NamedKey k) {
  return {0, k};
}

using enum PlayerAction;
// The order matters: only neighbours with the same brief words are merged, and the last two merged
// entries, quit and the list of keys, are the ones keys_line() keeps.
constexpr std::array bindings = {
    KeyBinding{character(' '), "Space", play_pause, "pause / play", "pause"},
    KeyBinding{character('p'), "p", play_pause, "pause / play", "pause"},
    KeyBinding{named(NamedKey::left), "Left", seek_back, "5 s back", "5 s"},
    KeyBinding{named(NamedKey::right), "Right", seek_on, "5 s on", "5 s"},
    KeyBinding{character(','), ",", step_back, "one screen change back (pauses)", "step"},
    KeyBinding{character('.'), ".", step_on, "one screen change on (pauses)", "step"},
    KeyBinding{named(NamedKey::home), "Home", to_start, "back to the start", "start"},
    KeyBinding{character('0'), "0", to_start, "back to the start", "start"},
    KeyBinding{character('['), "[", slower, "10 % slower (down to 1/8)", "speed"},
    KeyBinding{character(']'), "]", faster, "10 % faster (up to 16)", "speed"},
    KeyBinding{character('{'), "{", half_speed, "half the speed", "speed"},
    KeyBinding{character('}'), "}", double_speed, "double the speed", "speed"},
    KeyBinding{named(NamedKey::backspace), "Backspace", normal_speed, "normal speed", "1x"},
    KeyBinding{character('l'), "l", loop, "loop on / off", "loop"},
    KeyBinding{character('s'), "s", screenshot, "write the screen as intro-SS.ss.png here",
               "picture"},
    KeyBinding{character('f'), "f", fullscreen, "fullscreen on / off (window)", "full"},
    KeyBinding{named(NamedKey::f11), "F11", fullscreen, "fullscreen on / off (window)", "full"},
    KeyBinding{named(NamedKey::alt_enter), "Alt+Enter", fullscreen, "fullscreen on / off (window)",
               "full"},
    KeyBinding{character('q'), "q", quit, "quit", "quit"},
    KeyBinding{named(NamedKey::escape), "Esc", leave, "leave fullscreen, else quit", "quit"},
    KeyBinding{character('?'), "?", list_keys, "show / hide this list of keys", "keys"},
};

// The longest label and a gap: where the list's help column starts.
constexpr std::size_t help_column = 11;

}  // namespace

std::span<const KeyBinding> key_bindings() {
  return bindings;
}

std::optional<PlayerAction> action_of(Key key) {
  // Characters must match exactly, so a capital P finds no binding.
  for (const KeyBinding& binding : bindings)
    if (binding.key == key) return binding.action;
  return std::nullopt;
}

std::string_view keys_text() {
  // Static, so the returned view stays valid after the call.
  static const std::string text = [] {
    std::string lines;
    for (const KeyBinding& binding : bindings) {
      std::string label(binding.label);
      // Pads the label, but would cut one longer than 11 characters; the longest now have 9.
      label.resize(help_column, ' ');
      lines += label;
      lines += binding.help;
      lines += '\n';
    }
    return lines;
  }();
  return text;
}

namespace {

// One entry of the one-line list for each run of bindings that share their words.
std::vector<std::string> brief_entries() {
  std::vector<std::string> entries;
  // No step here: k jumps to the end of each run below. The four speed keys become "[/]/{/}
  // speed".
  for (std::size_t k = 0; k < bindings.size();) {
    std::string entry(bindings[k].label);
    std::size_t next = k + 1;
    for (; next < bindings.size() && bindings[next].brief == bindings[k].brief; ++next)
      entry += "/" + std::string(bindings[next].label);
    entries.push_back(entry + " " + std::string(bindings[k].brief));
    k = next;
  }
  return entries;
}

}  // namespace

std::string keys_line(int width) {
  static const std::vector<std::string> entries = brief_entries();
  constexpr std::string_view gap = "  ";
  // The last entries (quit, this list) always stand; the others as many as fit before them.
  constexpr std::size_t kept_at_end = 2;
  // Built first, because its 20 characters, gaps included, are taken from the room before other
  // entries are tried. "Space/p pause" has 13, so it appears from width 33 on.
  std::string end;
  for (std::size_t k = entries.size() - kept_at_end; k < entries.size(); ++k)
    end += std::string(gap) + entries[k];
  const std::size_t room = static_cast<std::size_t>(std::max(width, 0));
  std::string line;
  for (std::size_t k = 0; k + kept_at_end < entries.size(); ++k) {
    const std::string with_gap = (line.empty() ? "" : std::string(gap)) + entries[k];
    // Stops at the first entry that does not fit, even if a later one is shorter, so the list has
    // no holes.
    if (line.size() + with_gap.size() + end.size() > room) break;
    line += with_gap;
  }
  // Standing alone, the ending drops its leading gap and takes 18 columns; anything narrower cuts
  // it.
  line += line.empty() ? end.substr(gap.size()) : end;
  return line.size() <= room ? line : line.substr(0, room);
}

}  // namespace intro
