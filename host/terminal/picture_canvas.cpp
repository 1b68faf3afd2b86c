/*
 * Draws a frame either as coloured characters found by libchafa or through an ImageCanvas; the
 * constructor picks one for the object's life. For symbols, paint_cells samples the frame down to
 * the search's pixels, compares each row of cells with the previous call's, searches again where
 * they differ, and copies the kept cells to the caller's grid. paint_printed_text overwrites some
 * of those cells, so it has to run after paint_cells on the same grid. The symbol path relies on
 * the libchafa canvases, which exist for symbol methods only.
 */
#include "host/terminal/picture_canvas.h"

#include <chafa.h>

#include <algorithm>

#include "display/palette.h"
#include "host/terminal/printed_text.h"

namespace intro {

namespace {

// Cell size assumed for images when the terminal does not report it.
constexpr Size assumed_cell_px{10, 20};
// The symbol search looks at each cell as this many pixels.
constexpr int cell_pixels_wide = 8;
constexpr int cell_pixels_high = 8;
constexpr int rgba_bytes = 4;

// Has to agree with colour_of_raw: the mode set here decides whether libchafa's raw colours are
// packed RGB or palette numbers.
ChafaCanvasMode canvas_mode_of(DrawMethod method) {
  switch (method) {
    case DrawMethod::symbols_256:
      return CHAFA_CANVAS_MODE_INDEXED_256;
    case DrawMethod::symbols_16:
      return CHAFA_CANVAS_MODE_INDEXED_16;
    default:
      return CHAFA_CANVAS_MODE_TRUECOLOR;
  }
}

// A negative raw value means no colour and becomes the default TermColour. In truecolor the value
// is packed as red, green, blue from the top: 0xff8000 gives 255, 128, 0. In the indexed modes it
// is already the terminal's colour number.
TermColour colour_of_raw(gint raw, DrawMethod method) {
  if (raw < 0) return {};
  if (method == DrawMethod::symbols) {
    const auto v = static_cast<std::uint32_t>(raw);
    return direct_colour(static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                         static_cast<std::uint8_t>(v));
  }
  return indexed_colour(static_cast<std::uint32_t>(raw));
}

constexpr std::uint8_t opaque = 255;

ChafaSymbolTags tags_of(unsigned classes) {
  // The space is in the set whatever classes are chosen, so even an empty choice leaves the search
  // one symbol.
  unsigned tags = CHAFA_SYMBOL_TAG_SPACE;
  if (classes & SymbolChoice::blocks) tags |= CHAFA_SYMBOL_TAG_BLOCK;
  if (classes & SymbolChoice::halves) tags |= CHAFA_SYMBOL_TAG_HALF;
  if (classes & SymbolChoice::quarters) tags |= CHAFA_SYMBOL_TAG_QUAD;
  if (classes & SymbolChoice::sextants) tags |= CHAFA_SYMBOL_TAG_SEXTANT;
  if (classes & SymbolChoice::solid) tags |= CHAFA_SYMBOL_TAG_SOLID;
  return static_cast<ChafaSymbolTags>(tags);
}

}  // namespace

// Owns one reference to each canvas. Both stay null when the method draws images, hence the checks
// before the unrefs.
struct PictureCanvas::Chafa {
  ChafaCanvas* canvas = nullptr;    // one row of cells
  ChafaCanvas* one_cell = nullptr;  // the same, a single cell wide
  ~Chafa() {
    if (canvas) chafa_canvas_unref(canvas);
    if (one_cell) chafa_canvas_unref(one_cell);
  }
};

PictureCanvas::PictureCanvas(DrawMethod method, Rect place, const TerminalGrid& grid,
                             SymbolChoice symbols)
    : method_(method),
      place_(place),
      chafa_(std::make_unique<Chafa>()),
      cells_(place.width, place.height) {
  // The last argument to images_ tells it whether the cell size was reported or is the assumed
  // one.
  const Size cell_px = grid.cell_px.empty() ? assumed_cell_px : grid.cell_px;
  if (draws_symbols(method))
    start_chafa(cell_px, symbols);
  else
    images_.emplace(method, place, cell_px, !grid.cell_px.empty());
}

// Symbols, one row of cells at a time.
void PictureCanvas::start_chafa(Size cell_px, SymbolChoice symbols) {
  // A frame is small: handing it to a pool of threads costs more than it saves.
  chafa_set_n_threads(1);
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, place_.width, 1);
  chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
  chafa_canvas_config_set_canvas_mode(config, canvas_mode_of(method_));
  chafa_canvas_config_set_cell_geometry(config, cell_px.width, cell_px.height);
  chafa_canvas_config_set_work_factor(config, symbols.work_factor);
  chafa_canvas_config_set_color_extractor(config, symbols.median_colours
                                                      ? CHAFA_COLOR_EXTRACTOR_MEDIAN
                                                      : CHAFA_COLOR_EXTRACTOR_AVERAGE);
  // Dithering could break a flat area into a pattern of colours, while colour_of needs a single
  // answer for each palette colour.
  chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  ChafaSymbolMap* map = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(map, tags_of(symbols.classes));
  chafa_canvas_config_set_symbol_map(config, map);
  chafa_symbol_map_unref(map);
  chafa_->canvas = chafa_canvas_new(config);
  // A canvas keeps its own copy of the configuration, so changing the geometry now leaves the
  // first canvas as it was, and both share every other setting. That is what makes colour_of's
  // answers match the picture's cells.
  chafa_canvas_config_set_geometry(config, 1, 1);
  chafa_->one_cell = chafa_canvas_new(config);
  chafa_canvas_config_unref(config);
}

// Defined here because unique_ptr needs the complete Chafa type to delete it, and the header only
// declares it.
PictureCanvas::~PictureCanvas() = default;

// Nearest pixel: the picture's pixels are flat blocks of colour, and a row of cells must come out
// the same whichever other rows are worked out with it.
void PictureCanvas::scale_to_cell_pixels(const Frame& frame) {
  const PaletteColours& palette = palette_colours();
  const int width = place_.width * cell_pixels_wide;
  const int height = place_.height * cell_pixels_high;
  cell_pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                      rgba_bytes);
  std::uint8_t* out = cell_pixels_.data();
  for (int y = 0; y < height; ++y) {
    // The division rounds down, so the last row stays inside the frame: with 50 rows of cells, y =
    // 399 gives 399 * 200 / 400 = 199.
    const int source_y = y * frame.height / height;
    for (int x = 0; x < width; ++x) {
      const auto& c = palette[frame.at(x * frame.width / width, source_y)];
      out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = opaque;
      out += rgba_bytes;
    }
  }
}

// Reads cell_pixels_, so scale_to_cell_pixels must have run for this frame. With 80 columns a
// pixel row is 2560 bytes, and row 3 starts at 3 * 8 * 2560 = 61440.
void PictureCanvas::work_out_row(int row) {
  const int width = place_.width * cell_pixels_wide;
  const std::size_t stride = static_cast<std::size_t>(width) * rgba_bytes;
  chafa_canvas_draw_all_pixels(
      chafa_->canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED,
      cell_pixels_.data() + static_cast<std::size_t>(row) * cell_pixels_high * stride, width,
      cell_pixels_high, static_cast<gint>(stride));
  for (int column = 0; column < place_.width; ++column) {
    gint fg = -1, bg = -1;
    chafa_canvas_get_raw_colors_at(chafa_->canvas, column, 0, &fg, &bg);
    const auto code = static_cast<char32_t>(chafa_canvas_get_char_at(chafa_->canvas, column, 0));
    // A blank shows no foreground: the terminal's own costs no colour change.
    const bool blank = code == 0 || code == U' ';
    cells_.set(column, row,
               {blank ? U' ' : code, blank ? TermColour{} : colour_of_raw(fg, method_),
                colour_of_raw(bg, method_)});
  }
}

void PictureCanvas::paint_cells(const Frame& frame, CellGrid& grid) {
  // The swap must come before the scaling: it keeps the last picture for comparison and gives its
  // older buffer to be overwritten, which saves allocating one for each frame.
  std::swap(cell_pixels_, last_cell_pixels_);
  scale_to_cell_pixels(frame);
  // The place must be at least one row high, since its height divides here.
  const std::size_t row_bytes = cell_pixels_.size() / static_cast<std::size_t>(place_.height);
  for (int row = 0; row < place_.height; ++row) {
    const std::size_t offset = static_cast<std::size_t>(row) * row_bytes;
    // On the first call last_cell_pixels_ is empty; testing cells_known_ first keeps std::equal
    // from reading it.
    const bool same =
        cells_known_ &&
        std::equal(cell_pixels_.begin() + static_cast<std::ptrdiff_t>(offset),
                   cell_pixels_.begin() + static_cast<std::ptrdiff_t>(offset + row_bytes),
                   last_cell_pixels_.begin() + static_cast<std::ptrdiff_t>(offset));
    if (!same) work_out_row(row);
  }
  cells_known_ = true;
  // Every cell is copied, even from unchanged rows, because the grid may hold printed text from an
  // earlier frame; cells_ never receives that text.
  for (int row = 0; row < place_.height; ++row)
    for (int column = 0; column < place_.width; ++column)
      grid.set(place_.x + column, place_.y + row, cells_.at(column, row));
}

// A cell all of one colour comes out as a space on that colour.
TermColour PictureCanvas::colour_of(std::uint8_t palette_index) {
  // Each palette index is searched once and its answer kept as long as the canvas lives.
  std::optional<TermColour>& known = colours_[palette_index];
  if (known) return *known;
  const Rgb8 c = palette_rgb(palette_index);
  std::array<std::uint8_t, cell_pixels_wide * cell_pixels_high * rgba_bytes> pixels{};
  for (std::size_t i = 0; i < pixels.size(); i += rgba_bytes)
    pixels[i] = c.r, pixels[i + 1] = c.g, pixels[i + 2] = c.b, pixels[i + 3] = opaque;
  chafa_canvas_draw_all_pixels(chafa_->one_cell, CHAFA_PIXEL_RGBA8_UNASSOCIATED, pixels.data(),
                               cell_pixels_wide, cell_pixels_high, cell_pixels_wide * rgba_bytes);
  gint fg = -1, bg = -1;
  chafa_canvas_get_raw_colors_at(chafa_->one_cell, 0, 0, &fg, &bg);
  const bool blank = chafa_canvas_get_char_at(chafa_->one_cell, 0, 0) == U' ';
  // If the search chose a filled symbol instead of a space, the area's colour is in the
  // foreground.
  known = colour_of_raw(blank ? bg : fg, method_);
  return *known;
}

void PictureCanvas::paint_printed_text(const Frame& frame, CellGrid& grid) {
  // With an image method there is no one_cell canvas for colour_of to draw on.
  if (!draws_symbols(method_)) return;
  for (const TextCell& text : place_printed_text(frame, printed_glyphs(frame), place_.size())) {
    // A space shows no foreground, as a blank symbol does.
    const TermColour ink = text.code == U' ' ? TermColour{} : colour_of(text.ink);
    // The text's cells count from the picture's top left, so the place's corner is added to reach
    // the grid's coordinates.
    grid.set(place_.x + text.cell.x, place_.y + text.cell.y,
             {text.code, ink, colour_of(text.paper)});
  }
}

void PictureCanvas::forget_image() {
  if (images_) images_->forget();
}

// With symbols there is no ImageCanvas and the result is empty, so a caller may append it whatever
// the method.
std::string PictureCanvas::image(const Frame& frame) {
  return images_ ? images_->update(frame) : std::string();
}

}  // namespace intro
