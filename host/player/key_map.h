#pragma once
#include <optional>
#include <span>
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
  loop,
  screenshot,
  fullscreen,
  quit,
  list_keys,
};

// A key as every host names it: a printable character, or one of the few keys without one.
enum class NamedKey { none, left, right, home, escape };
struct Key {
  char32_t character = 0;
  NamedKey named = NamedKey::none;
  friend bool operator==(Key, Key) = default;
};

// One row of the key map: the key, how the list of keys names it, and what it does.
struct KeyBinding {
  Key key;
  std::string_view label;
  PlayerAction action;
  std::string_view help;
};

// The one key map of every live host, in the order the list of keys shows it.
std::span<const KeyBinding> key_bindings();

// What `key` does, if anything.
std::optional<PlayerAction> action_of(Key key);

// The list of keys, one "label  help" line each.
std::string_view keys_text();

}  // namespace intro
