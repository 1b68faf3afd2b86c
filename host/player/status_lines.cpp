/*
 * Builds the position line by writing the same facts in ever shorter forms and taking the first
 * that fits the width; only when the shortest is still too wide is text cut. Widths are counted in
 * characters, not bytes, so both the fitting and the cutting step over the continuation bytes of
 * UTF-8.
 */
#include "host/player/status_lines.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace intro {

namespace {

constexpr std::string_view ellipsis = "…";

// "1:16.07": minutes, then seconds to the hundredth.
std::string clock_text(Cycles t) {
  // The fraction is cut, not rounded: 76.079 s gives 7607 hundredths, which the divisions below
  // split into 1, 16 and 07.
  const long long hundredths = static_cast<long long>(seconds_of(std::max<Cycles>(t, 0)) * 100);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", hundredths / 6000, hundredths / 100 % 60,
                hundredths % 100);
  return text;
}

std::string speed_text(double speed) {
  char text[32];
  // Three significant digits keep the steps of 1.1 short: 1.331 reads "speed 1.33", and 2 reads
  // "speed 2".
  std::snprintf(text, sizeof text, "speed %.3g", speed);
  return text;
}

std::string joined(const std::vector<std::string>& parts, std::string_view gap) {
  std::string line;
  for (const std::string& part : parts) {
    if (!line.empty()) line += gap;
    line += part;
  }
  return line;
}

bool continues_character(char byte) {
  return (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
}

// Columns of UTF-8 text whose characters are each one column wide.
int columns_of(std::string_view text) {
  return static_cast<int>(std::count_if(text.begin(), text.end(),
                                        [](char byte) { return !continues_character(byte); }));
}

// The first `columns` characters of `text`.
std::string_view first_columns(std::string_view text, int columns) {
  int taken = 0;
  // The cut falls where the first character too many begins, so no character is split: two columns
  // of "añb" are the three bytes of "añ".
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!continues_character(text[i]) && taken++ == columns) return text.substr(0, i);
  return text;
}

}  // namespace

std::string position_line(const PlayerStatus& status, int width) {
  const std::string at = clock_text(status.position);
  std::vector<std::string> states;
  if (status.paused) states.push_back("paused");
  if (status.speed != 1.0) states.push_back(speed_text(status.speed));
  if (status.loop) states.push_back("loop");
  const auto with = [&](std::vector<std::string> first) {
    first.insert(first.end(), states.begin(), states.end());
    return first;
  };
  const std::string whole = at + " / " + clock_text(status.length);
  // The order matters, widest first, because the loop below takes the first form that fits. The
  // states stay in every form.
  const std::string forms[] = {
      joined(with({whole, std::string(status.scene)}), "  "),
      joined(with({whole}), "  "),
      joined(with({at}), "  "),
      joined(with({at}), " "),
  };
  for (const std::string& form : forms)
    if (columns_of(form) <= width) return form;
  return fit_line(forms[std::size(forms) - 1], width);
}

std::string fit_line(std::string_view text, int width) {
  if (columns_of(text) <= width) return std::string(text);
  if (width <= 0) return "";
  // One column is kept for the ellipsis: "farewell" in 5 columns becomes "fare…".
  return std::string(first_columns(text, width - 1)) + std::string(ellipsis);
}

}  // namespace intro
