/*
 * Prints the logo text in ink, doubles it, then counts down from 60 seconds at a fixed position.
 * The countdown measures from start_time, so that must be set before it runs.
 */
#include <cmath>

#include "display/number_format.h"
#include "display/text_output.h"
#include "intro/effects.h"
#include "intro/intro.h"
#include "intro/pause.h"

namespace intro {

namespace {
constexpr Bytes logo_line = "Vornakel";
constexpr float countdown_length_s = 60.0f;
constexpr int countdown_row = 13;
constexpr int countdown_column = 16;
constexpr int countdown_colour = white;
}  // namespace

void run_countdown(Intro& intro) {
  set_foreground(intro.display, countdown_colour);
  // The test follows the print, so at least one number is shown.
  do {
    locate(intro.display, countdown_row, countdown_column);
    const double left = countdown_length_s - elapsed_seconds(intro);
    print_number_line(intro.display, static_cast<float>(left));
  } while (elapsed_seconds(intro) <= countdown_length_s);
}

void logo_scene(Intro& intro) {
  clear_screen(intro.display);
  set_foreground(intro.display, ink);
  print_text_line(intro.display, logo_line);
  effect_double(intro);
  // Rounded down to a whole second: starting at 100.7 counts from 100, so the first number is
  // about 59.3.
  intro.start_time = std::floor(intro.clock.seconds_since_midnight());
  run_countdown(intro);
}

}  // namespace intro
