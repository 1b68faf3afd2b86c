#pragma once
#include "host/terminal/draw_method.h"

namespace intro {

// Which of libchafa's symbols may draw a cell, and how hard it searches among them.
struct SymbolChoice {
  // Classes of symbols, as bits; a space is always allowed.
  enum Class : unsigned {
    blocks = 1u << 0,    // the block elements: halves, quarters, eighths
    halves = 1u << 1,    // the half blocks alone
    quarters = 1u << 2,  // the quadrants
    sextants = 1u << 3,  // 2 x 3 sextants
    solid = 1u << 4,     // the full block
  };
  unsigned classes;
  float work_factor;  // 0 to 1
  // A cell's two colours: the median of the pixels each side of the symbol's edge, which keeps a
  // white digit white on black; else their average.
  bool median_colours = false;
};

// What the terminal host draws with: of the choices bench/symbol_choice measures, the closest to
// the picture at 80 x 25, 120 x 40 and 160 x 50 in tone (the logo's fine dots as their mean
// colour; median colours lose them) and in shape, within the show's cost: a work factor of 1
// comes closer by at most 0.12 of 255 for three times the time (1.8 % of a core at 80 x 25,
// 6.7 % at 160 x 50). Sextants need a font or a terminal that draws them, which terminals of 16
// colours (the Linux console) rarely have.
inline constexpr SymbolChoice chosen_symbols{SymbolChoice::sextants | SymbolChoice::blocks, 0.5f};
inline constexpr SymbolChoice chosen_symbols_16{SymbolChoice::blocks, 0.1f};

// The smallest terminal whose picture in symbols shows printed text well enough to read: there a
// row of the text grid takes two rows of cells, and a reader who knows the font reads every
// character of the countdown, where at 80 x 25 it misreads a third (bench/symbol_choice --sizes).
// A smaller picture in symbols shows the show's printed text as characters.
inline constexpr int symbols_read_text_columns = 160;
inline constexpr int symbols_read_text_rows = 50;

}  // namespace intro

namespace intro {

constexpr SymbolChoice symbols_for(DrawMethod method) {
  return method == DrawMethod::symbols_16 ? chosen_symbols_16 : chosen_symbols;
}

}  // namespace intro
