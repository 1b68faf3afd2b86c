#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/frame.h"
#include "host/terminal/cell_grid.h"
#include "host/terminal/draw_method.h"
#include "host/terminal/fit.h"
#include "host/terminal/image_canvas.h"
#include "host/terminal/symbol_choice.h"

namespace intro {

// Turns the 320 x 200 picture into what a terminal shows: block symbols in cells, or an image in
// the terminal's own graphics protocol. Built for one place and one method; build a new one when
// the terminal's size changes. Symbols are worked out one row of cells at a time, and only for
// the rows whose pixels changed since the last picture: the countdown then costs a row or two.
// Images send only what changed (see ImageCanvas).
class PictureCanvas {
 public:
  // `method` is a concrete method, not `automatic`; `place` is in cells; `grid` gives the cell
  // size for images.
  PictureCanvas(DrawMethod method, Rect place, const TerminalGrid& grid,
                SymbolChoice symbols = chosen_symbols);
  ~PictureCanvas();
  PictureCanvas(const PictureCanvas&) = delete;
  PictureCanvas& operator=(const PictureCanvas&) = delete;

  Rect place() const { return place_; }

  // Symbols: writes the picture's cells into `grid` at the canvas's place.
  void paint_cells(const Frame& frame, CellGrid& grid);
  // Symbols: writes the text printed on the frame's picture as characters over the picture's
  // cells in `grid`, where place_printed_text puts them, in the colours the symbols draw those
  // colours in.
  void paint_printed_text(const Frame& frame, CellGrid& grid);
  // Images: the bytes that bring the terminal's image to `frame`, cursor moves included.
  std::string image(const Frame& frame);
  // Images: the terminal's screen was cleared; the next image is sent whole.
  void forget_image();

 private:
  struct Chafa;
  void start_chafa(Size cell_px, SymbolChoice symbols);
  void scale_to_cell_pixels(const Frame& frame);
  void work_out_row(int row);
  TermColour colour_of(std::uint8_t palette_index);

  DrawMethod method_;
  Rect place_;
  std::unique_ptr<Chafa> chafa_;
  std::optional<ImageCanvas> images_;
  // Symbols: the picture at the symbol search's own 8 x 8 pixels a cell, now and last time.
  std::vector<std::uint8_t> cell_pixels_, last_cell_pixels_;
  CellGrid cells_;  // the picture's cells, counted from its own top left
  bool cells_known_ = false;
  // Symbols: each palette colour as the terminal colour libchafa draws an area of it in.
  std::array<std::optional<TermColour>, 256> colours_;
};

}  // namespace intro
