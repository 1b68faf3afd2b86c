#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace intro {

// What the viewer can ask of the show's time line, whatever the host.
enum class PlayerAction {
  play_pause,
  seek_back,
  seek_on,
  step_back,
  step_on,
  to_start,
  slower,
  faster,
  half_speed,
  double_speed,
  normal_speed,
  loop,
  screenshot,
  fullscreen,
  leave,  // out of fullscreen, else quit
  quit,
  list_keys,
};

// A key as every host names it: a printable character, or one of the few keys without one.
enum class NamedKey { none, left, right, home, escape, backspace, f11, alt_enter };
struct Key {
  char32_t character = 0;
  NamedKey named = NamedKey::none;
  friend bool operator==(Key, Key) = default;
};

// One row of the key map: the key, how the list of keys names it, what it does, and the list's
// words for it (the short ones where a line holds them all).
struct KeyBinding {
  Key key;
  std::string_view label;
  PlayerAction action;
  std::string_view help;
  std::string_view brief;
};

// The one key map of every live host, in the order the list of keys shows it.
std::span<const KeyBinding> key_bindings();

// What `key` does, if anything.
std::optional<PlayerAction> action_of(Key key);

// The list of keys, one "label  help" line each.
std::string_view keys_text();

// The list of keys on one line of at most `width` columns: each action once, with all its keys
// ("Space/p pause"), as many as fit.
std::string keys_line(int width);

}  // namespace intro
