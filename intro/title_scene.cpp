#include "display/text_output.h"
#include "intro/effects.h"
#include "intro/intro.h"
#include "intro/pause.h"

namespace intro {

namespace {
// The group name and "presents" stand together; the last byte is 94h, "o" with diaeresis.
constexpr Bytes title_line = "Vornakelpresents1 minute intr\x94";
}  // namespace

void title_scene(Intro& intro) {
  set_graphics_mode(intro.display);
  set_foreground(intro.display, ink);
  print_text_line(intro.display, title_line);
  effect_double(intro);
  effect_mirror(intro);
  effect_stretch(intro);
  pause_seconds(intro, pause_length_s);
}

}  // namespace intro
