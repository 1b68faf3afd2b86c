#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "display/frame.h"
#include "display/geometry.h"

namespace intro {

// A character the show printed on the graphics screen and left as printed: a cell of the 8 x 8
// text grid holding one glyph of the font in one colour on the background, and nothing else.
struct PrintedGlyph {
  Point cell;           // on the 40 x 25 grid, from 0
  std::uint8_t code;    // code page 437
  std::uint8_t colour;  // palette index
  friend bool operator==(PrintedGlyph, PrintedGlyph) = default;
};

// The glyph in `cell` of a 320 x 200 frame, when the cell holds exactly the background and one
// other colour and that colour's pixels are a glyph of the font. A glyph in a colour that shows as
// the background (the show's ink) is no glyph: nobody sees it, so it must not become text.
std::optional<PrintedGlyph> printed_glyph_at(const Frame& frame, Point cell);

// Every printed glyph of the frame, row by row; none in a frame that is not 320 x 200.
std::vector<PrintedGlyph> printed_glyphs(const Frame& frame);

// A terminal cell of the picture given to printed text: a character, or the background (a space)
// around it.
struct TextCell {
  Point cell;  // from the picture's top left, in terminal cells
  char32_t code;
  std::uint8_t ink, paper;  // palette indices
  friend bool operator==(TextCell, TextCell) = default;
};

// Where a frame's printed glyphs go in a picture of `picture` cells. Glyphs side by side on a row
// of the text grid, and single blanks between them, are a run (a number, a line of words): its
// characters stand side by side in the terminal cells, centred on the run's middle, on the terminal
// row under the centre of the run's text row. A run is placed where it stands apart on its row
// (background just before and after it: what an effect changed in part is no text), its characters
// fit in the cells the run covers, and each of their cells shows nothing but the run and
// background. The other cells a placed run covers are its background where they show nothing but
// placed runs and background, so that no stroke of a glyph is drawn beside its character. Every
// other cell is left to the picture.
std::vector<TextCell> place_printed_text(const Frame& frame,
                                         const std::vector<PrintedGlyph>& glyphs, Size picture);

}  // namespace intro
