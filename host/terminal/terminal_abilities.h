#pragma once
#include <string>

#include "host/terminal/cell_grid.h"
#include "host/terminal/draw_method.h"
#include "host/terminal/terminal_answers.h"

namespace intro {

// What the terminal offers, as far as its environment (TERM and the like) tells.
struct TerminalAbilities {
  DrawMethod best_picture = DrawMethod::symbols_16;
  ColourDepth colours = ColourDepth::indexed_16;
  // False where the terminal's description says it cannot place its cursor (TERM=dumb): it can
  // show no picture. A TERM unset, empty or unknown, common over a pseudo-terminal in a script,
  // is taken for a terminal that can.
  bool places_cursor = true;
  std::string term;  // TERM, as the environment gives it
};

// Reads the abilities from `environment` (NULL-terminated "NAME=value" strings).
TerminalAbilities detect_abilities(char** environment);

// The abilities once the terminal has answered: kitty images where the kitty query was answered
// OK; else sixels where the device attributes include them; else, once the attributes came (the
// terminal has said all it will), iTerm2's images where the environment tells of them, which no
// answer does, or symbols in the environment's colours. Where nothing came, the environment's
// choice stands.
TerminalAbilities with_answers(TerminalAbilities abilities, const TerminalAnswers& answers);

// What the show uses: the method asked for, or the best one when `asked` is automatic; text in the
// colours that method draws with, or in the terminal's own for images.
struct TerminalChoice {
  DrawMethod picture;
  ColourDepth text_colours;
  friend bool operator==(const TerminalChoice&, const TerminalChoice&) = default;
};
TerminalChoice choose_drawing(DrawMethod asked, const TerminalAbilities& abilities);

}  // namespace intro
