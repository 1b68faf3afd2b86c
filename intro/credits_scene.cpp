#include <array>

#include "display/text_output.h"
#include "intro/effects.h"
#include "intro/intro.h"
#include "intro/pause.h"

namespace intro {

namespace {
// Centred on the 40-column grid by leading spaces; the widest fills exactly the recoloured columns.
constexpr std::array<Bytes, 5> credit_lines = {
    "               CReDiTS:",         "",
    "             CoDiNG: Pym",        "        DeSiGN: MoSSkiN & Pym",
    "       MiRRoLaNd-SToRieS: ZuNNo",
};
}  // namespace

void credits_scene(Intro& intro) {
  clear_screen(intro.display);
  set_foreground(intro.display, ink);
  for (const Bytes line : credit_lines) print_text_line(intro.display, line);
  effect_recolour(intro);
  pause_seconds(intro, pause_length_s);
}

}  // namespace intro
