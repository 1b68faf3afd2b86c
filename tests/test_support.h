#pragma once
// Helpers the tests share: reading text back off the graphics screen, a clock that gives readings
// from a script, and the settings of a show that starts at a given time of day.
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/options.h"
#include "display/clock.h"
#include "display/display.h"
#include "display/font.h"
#include "host/headless/displays_at.h"
#include "intro/show.h"

namespace intro::testing {

// The character whose 8 x 8 glyph the cell at (row, column) shows in colour `colour` (every
// other pixel 0), or '?' when it shows none. Printable codes are tried first, so that a blank
// cell reads as a space.
inline char cell_char(const Display& display, int row, int column, int colour) {
  for (int i = 0; i < 256; ++i) {
    const int code = (i + ' ') % 256;
    const auto glyph = glyph_8x8(static_cast<std::uint8_t>(code));
    bool same = true;
    for (int y = 0; y < 8 && same; ++y)
      for (int x = 0; x < 8 && same; ++x) {
        const int want = glyph_bit(glyph[y], x) ? colour : 0;
        same = display.graphics().at((column - 1) * 8 + x, (row - 1) * 8 + y) == want;
      }
    if (same) return static_cast<char>(code);
  }
  return '?';
}

inline std::string row_text(const Display& display, int row, int first, int count, int colour) {
  std::string text;
  for (int column = first; column < first + count; ++column)
    text += cell_char(display, row, column, colour);
  return text;
}

inline std::string text_row(const Display& display, int row) {
  std::string text;
  for (int column = 1; column <= TextScreen::columns; ++column)
    text += static_cast<char>(display.text().at(column, row).code);
  return text;
}

// A clock that gives the scripted readings in turn and keeps giving the last one; pixel reads
// cost nothing. `on_reading` sees the display at every reading.
class ScriptedClock final : public Clock {
 public:
  explicit ScriptedClock(std::vector<float> readings) : readings_(std::move(readings)) {}

  float seconds_since_midnight() override {
    if (on_reading) on_reading(taken_);
    const float r = readings_.at(std::min(taken_, readings_.size() - 1));
    ++taken_;
    if (taken_ > limit_) throw std::runtime_error("the scene read the clock too often");
    return r;
  }
  void charge_pixel_read() override { ++pixel_reads; }

  std::size_t readings_taken() const { return taken_; }
  std::function<void(std::size_t index)> on_reading;
  long pixel_reads = 0;

 private:
  std::vector<float> readings_;
  std::size_t taken_ = 0;
  std::size_t limit_ = 1'000'000;
};

// A show whose clock starts at `clock_start` ("HH:MM:SS"), at the default pace.
inline ShowSettings show_starting_at(const char* clock_start) {
  ShowSettings settings;
  settings.start_of_day = parse_time_of_day(clock_start);
  return settings;
}

// When the show first showed `kind`: the start of its first stretch of that kind, or -1.
inline Cycles start_of(const ShownDisplays& shown, ScreenKind kind) {
  for (const Stretch& s : shown.stretches)
    if (s.kind == kind) return s.from;
  return -1;
}

inline constexpr const char* title_line = "Vornakelpresents1 minute intr\x94";

inline bool title_ink(int x, int y) {
  if (x < 0 || x >= 240 || y < 0 || y >= 8) return false;
  return glyph_bit(glyph_8x8(static_cast<std::uint8_t>(title_line[x / 8]))[y], x % 8);
}

// The title screen worked out from the font alone, as the three effects should leave it.
inline GraphicsScreen expected_title() {
  GraphicsScreen screen;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 240; ++x)
      if (title_ink(x, y)) screen.set(x, y, 16);
  for (int x = 0; x <= 63; ++x)
    for (int y = 0; y <= 7; ++y) {
      if (title_ink(x, y)) {
        const auto colour = static_cast<std::uint8_t>(std::lround(std::sin(x) * 10.0 + 16.0));
        screen.set(2 * x + 100, 2 * y + 40, colour);
        screen.set(2 * x + 101, 2 * y + 41, colour);
      }
      if (title_ink(63 + x, y)) screen.set(193 - x, 70 + y, 15);
    }
  for (int x = 0; x <= 111; ++x)
    for (int y = 0; y <= 7; ++y)
      if (title_ink(127 + x, y)) {
        screen.set(2 * x + 50, y + 120, 15);
        screen.set(2 * x + 51, y + 120, 15);
      }
  return screen;
}

}  // namespace intro::testing
