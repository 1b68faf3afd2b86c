#include "host/player/key_map.h"

#include <array>
#include <string>

namespace intro {

namespace {

constexpr Key character(char32_t c) {
  return {c, NamedKey::none};
}
constexpr Key named(NamedKey k) {
  return {0, k};
}

constexpr std::array bindings = {
    KeyBinding{character(' '), "Space", PlayerAction::play_pause, "pause / play"},
    KeyBinding{named(NamedKey::left), "Left", PlayerAction::seek_back, "5 s back"},
    KeyBinding{named(NamedKey::right), "Right", PlayerAction::seek_on, "5 s on"},
    KeyBinding{character(','), ",", PlayerAction::step_back, "one screen change back (pauses)"},
    KeyBinding{character('.'), ".", PlayerAction::step_on, "one screen change on (pauses)"},
    KeyBinding{named(NamedKey::home), "Home", PlayerAction::to_start, "back to the start"},
    KeyBinding{character('0'), "0", PlayerAction::to_start, "back to the start"},
    KeyBinding{character('['), "[", PlayerAction::slower, "half the speed (down to 1/8)"},
    KeyBinding{character(']'), "]", PlayerAction::faster, "double the speed (up to 16)"},
    KeyBinding{character('l'), "l", PlayerAction::loop, "loop on / off"},
    KeyBinding{character('s'), "s", PlayerAction::screenshot,
               "write the screen as intro-SS.ss.png in the current folder"},
    KeyBinding{character('f'), "f", PlayerAction::fullscreen, "fullscreen on / off (window)"},
    KeyBinding{character('q'), "q", PlayerAction::quit, "quit"},
    KeyBinding{named(NamedKey::escape), "Esc", PlayerAction::quit, "quit"},
    KeyBinding{character('?'), "?", PlayerAction::list_keys, "this list of keys"},
};

}  // namespace

std::span<const KeyBinding> key_bindings() {
  return bindings;
}

std::optional<PlayerAction> action_of(Key key) {
  for (const KeyBinding& binding : bindings)
    if (binding.key == key) return binding.action;
  return std::nullopt;
}

std::string_view keys_text() {
  static const std::string text = [] {
    std::string lines;
    for (const KeyBinding& binding : bindings) {
      std::string label(binding.label);
      label.resize(8, ' ');
      lines += label;
      lines += binding.help;
      lines += '\n';
    }
    return lines;
  }();
  return text;
}

}  // namespace intro
