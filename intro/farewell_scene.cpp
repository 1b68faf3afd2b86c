/*
 * Shows the closing text: it switches to text mode, sets 40 columns and light grey, prints two
 * lines and holds them for the usual pause. The longer line has 34 characters, so it fits.
 */
#include "display/text_output.h"
#include "intro/intro.h"
#include "intro/pause.h"

namespace intro {

namespace {
constexpr int farewell_width = 40;
constexpr int light_grey = 7;
constexpr Bytes thanks_line = "Thanks for watching this intro";
constexpr Bytes wasted_line = "and wasting 1 minute of your time.";
}  // namespace

void farewell_scene(Intro& intro) {
  set_text_mode(intro.display);
  set_text_width(intro.display, farewell_width);
  set_foreground(intro.display, light_grey);
  print_text_line(intro.display, thanks_line);
  print_text_line(intro.display, wasted_line);
  pause_seconds(intro, pause_length_s);
}

}  // namespace intro
