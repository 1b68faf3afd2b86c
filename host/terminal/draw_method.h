#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace intro {

// How the terminal host draws the 320 x 200 picture. `automatic` picks the best the terminal
// offers.
enum class DrawMethod { automatic, kitty, sixels, iterm, symbols, symbols_256, symbols_16 };

struct DrawMethodName {
  DrawMethod method;
  std::string_view name;
  std::string_view note;  // what the help says of it beside its name, if anything
};

// The one list of the names: the terminal host reads them, and the option table, its help, the
// manual and the shell's completion show them, the best the terminal offers first.
inline constexpr std::array<DrawMethodName, 7> draw_method_names = {{
    {DrawMethod::automatic, "auto", "the default: the best the terminal offers"},
    {DrawMethod::kitty, "kitty", ""},
    {DrawMethod::sixels, "sixels", ""},
    {DrawMethod::iterm, "iterm", ""},
    {DrawMethod::symbols, "symbols", "block symbols in 24-bit colour"},
    {DrawMethod::symbols_256, "symbols-256", ""},
    {DrawMethod::symbols_16, "symbols-16", ""},
}};

constexpr std::optional<DrawMethod> draw_method_named(std::string_view name) {
  for (const auto& entry : draw_method_names)
    if (entry.name == name) return entry.method;
  return std::nullopt;
}

constexpr std::string_view name_of(DrawMethod method) {
  for (const auto& entry : draw_method_names)
    if (entry.method == method) return entry.name;
  return {};
}

// Block symbols in cells, as opposed to an image the terminal scales itself.
constexpr bool draws_symbols(DrawMethod method) {
  return method == DrawMethod::symbols || method == DrawMethod::symbols_256 ||
         method == DrawMethod::symbols_16;
}

}  // namespace intro
