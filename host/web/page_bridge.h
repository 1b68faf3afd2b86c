#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "display/geometry.h"

// What the show asks of the page around it; the page's own script (page.js) does the rest.
namespace intro::web {

// Puts the part `changed` of an RGBA picture of `width` x `height` pixels on the page's canvas;
// the rest of the canvas already shows the rest of it. The page keeps reading the picture where it
// lies (to draw it again when the browser has dropped the canvas), so it must stay there, whole
// and current, until the next call.
void paint_canvas(const std::uint8_t* rgba, int width, int height, Rect changed);

// Hands control back to the browser until the page has a command for the show, or at most for
// `delay_ms` milliseconds.
void await_command(double delay_ms);
// Hands control back to the browser until the page has a command for the show.
void await_command();

// What the viewer asked of the show on the page: a key the show takes, or a moment to go to.
struct PageCommand {
  enum class Kind { none, key, seek } kind = Kind::none;
  std::string key;     // the browser's name of the key: "ArrowLeft", " ", "?"
  double seconds = 0;  // the moment of a seek, in show time
};
// The page's oldest command not yet taken, or none.
PageCommand take_command();

// Tells the page of the show's time line, once a show: its length in seconds, then where each
// scene begins, then each key the show takes (its browser's name, its label and what it does).
void report_length(double seconds);
void report_scene(std::string_view name, double at_s);
void report_key(std::string_view page_name, std::string_view label, std::string_view help);
// Tells the page when the show's clock starts, as the address's clock-start option writes it,
// before anything else of the show: a link to a moment names it.
void report_clock_start(std::string_view time_of_day);

// Where the show stands: the page's clock, scrubber and controls follow this. `link_s` is the
// moment a link to the present screen names.
struct PlayerState {
  double position_s;
  bool paused;
  double speed;
  bool loop;
  std::string_view scene;
  double link_s;

  friend bool operator==(const PlayerState&, const PlayerState&) = default;
};
void report_state(const PlayerState& state);

// The text screen's lines, for those who cannot see the canvas; empty on the graphics screen.
void report_text(std::string_view lines);

// The page's own part of the player's keys: it downloads the canvas's picture, puts its stage on
// the whole display and back, and shows or hides its list of keys.
void save_screenshot(double position_s);
bool fullscreen_on();
void toggle_fullscreen();
void show_keys(bool shown);

// Shows a problem that stops the show (a bad option in the address, a run-time error).
void report_problem(const char* message);

}  // namespace intro::web
