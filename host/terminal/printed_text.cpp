#include "host/terminal/printed_text.h"

#include <array>
#include <cstring>
#include <unordered_map>

#include "display/font.h"
#include "display/graphics_screen.h"
#include "display/palette.h"
#include "display/text_screen.h"
#include "host/terminal/cp437.h"

namespace intro {

namespace {

constexpr int glyph_px = 8;
// What text output leaves under a glyph's unset bits.
constexpr std::uint8_t background = 0;

using Pattern = std::uint64_t;  // a glyph's 8 row bytes

Pattern pattern_of(std::span<const std::uint8_t, glyph_px> rows) {
  Pattern pattern = 0;
  std::memcpy(&pattern, rows.data(), sizeof pattern);
  return pattern;
}

// Each glyph of the font by its pattern. Only the blank glyphs (00h, 20h, FFh) share one, and a
// blank cell is never a printed glyph.
const std::unordered_map<Pattern, std::uint8_t>& codes_by_pattern() {
  static const auto codes = [] {
    std::unordered_map<Pattern, std::uint8_t> map;
    for (int code = 0; code < 256; ++code) {
      const auto byte = static_cast<std::uint8_t>(code);
      map.try_emplace(pattern_of(glyph_8x8(byte)), byte);
    }
    return map;
  }();
  return codes;
}

// Whether each palette colour shows as the background does, worked out once: every frame asks of
// every pixel.
bool shows_as_background(std::uint8_t colour) {
  static const auto looks = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
      table[static_cast<std::size_t>(c)] =
          palette_rgb(static_cast<std::uint8_t>(c)) == palette_rgb(background);
    return table;
  }();
  return looks[colour];
}

bool is_graphics_frame(const Frame& frame) {
  return frame.width == GraphicsScreen::width && frame.height == GraphicsScreen::height;
}

// Printed glyphs side by side on a row of the text grid, with any single blank cell between two of
// them (a space between words): they are placed as one, so that a word or a number keeps its
// characters together.
struct Run {
  int row, first, end;  // text grid row; columns first to end - 1
  int length() const { return end - first; }
};

// What each cell of the text grid holds: a printed glyph (its index in the list), and the run it
// belongs to; or nothing but what shows as the background; or picture.
constexpr int no_glyph = -1;
constexpr int blank_cell = -1;
constexpr int picture_cell = -2;

struct TextGrid {
  std::vector<int> glyph, owner;  // owner: a run's index, blank_cell or picture_cell

  static std::size_t index(int column, int row) {
    return static_cast<std::size_t>(row * TextScreen::columns + column);
  }
  int glyph_at(int column, int row) const { return glyph[index(column, row)]; }
  int owner_at(int column, int row) const { return owner[index(column, row)]; }
};

// Whether the cell's pixels are all the background itself: most of them are, and this is quick.
bool all_background(const Frame& frame, Point cell) {
  std::uint64_t any = 0;
  for (int y = 0; y < glyph_px; ++y) {
    std::uint64_t row = 0;
    std::memcpy(&row,
                &frame.indices[static_cast<std::size_t>((cell.y * glyph_px + y) * frame.width +
                                                        cell.x * glyph_px)],
                sizeof row);
    any |= row;
  }
  static_assert(background == 0);
  return any == 0;
}

bool cell_is_blank(const Frame& frame, int column, int row) {
  if (all_background(frame, {column, row})) return true;
  for (int y = 0; y < glyph_px; ++y) {
    const std::uint8_t* pixels = &frame.indices[static_cast<std::size_t>(
        (row * glyph_px + y) * frame.width + column * glyph_px)];
    for (int x = 0; x < glyph_px; ++x)
      if (!shows_as_background(pixels[x])) return false;
  }
  return true;
}

std::vector<Run> runs_of(TextGrid& grid) {
  std::vector<Run> runs;
  const auto is_glyph = [&](int column, int row) {
    return column < TextScreen::columns && grid.glyph_at(column, row) != no_glyph;
  };
  for (int row = 0; row < TextScreen::rows; ++row)
    for (int column = 0; column < TextScreen::columns;) {
      if (!is_glyph(column, row)) {
        ++column;
        continue;
      }
      Run run{row, column, column + 1};
      for (;;) {
        if (is_glyph(run.end, row))
          run.end += 1;
        else if (is_glyph(run.end + 1, row) && grid.owner_at(run.end, row) == blank_cell)
          run.end += 2;
        else
          break;
      }
      for (int c = run.first; c < run.end; ++c)
        grid.owner[TextGrid::index(c, row)] = static_cast<int>(runs.size());
      runs.push_back(run);
      column = run.end;
    }
  return runs;
}

TextGrid text_grid(const Frame& frame, const std::vector<PrintedGlyph>& glyphs) {
  const std::size_t cells = static_cast<std::size_t>(TextScreen::columns * TextScreen::rows);
  TextGrid grid{std::vector<int>(cells, no_glyph), std::vector<int>(cells, picture_cell)};
  for (int row = 0; row < TextScreen::rows; ++row)
    for (int column = 0; column < TextScreen::columns; ++column)
      if (cell_is_blank(frame, column, row)) grid.owner[TextGrid::index(column, row)] = blank_cell;
  for (std::size_t i = 0; i < glyphs.size(); ++i)
    grid.glyph[TextGrid::index(glyphs[i].cell.x, glyphs[i].cell.y)] = static_cast<int>(i);
  return grid;
}

// Text left as printed stands apart on its row: a run with anything but background just before or
// after it is what is left of a word an effect changed in part (the credits' recolouring leaves
// an "i" or a ":" in one colour), and stays picture.
bool stands_apart(const TextGrid& grid, const Run& run) {
  const auto blank = [&](int column) {
    return column < 0 || column >= TextScreen::columns ||
           grid.owner_at(column, run.row) == blank_cell;
  };
  return blank(run.first - 1) && blank(run.end);
}

// From screen pixels to the picture's terminal cells, along one axis.
struct Axis {
  int cells;      // terminal cells
  int screen_px;  // pixels of the screen

  // The text grid cells that terminal cell `t` shows part of: first to last.
  int first_grid_cell(int t) const { return t * screen_px / cells / glyph_px; }
  int last_grid_cell(int t) const {
    const int end_px = ((t + 1) * screen_px + cells - 1) / cells;
    return (end_px - 1) / glyph_px;
  }
  // The terminal cells that show part of text grid cells first to end - 1.
  int first_cell(int first) const { return first * glyph_px * cells / screen_px; }
  int end_cell(int end) const { return (end * glyph_px * cells + screen_px - 1) / screen_px; }
  // The terminal cell under the centre of text grid cell `g`.
  int under_centre(int g) const { return (g * glyph_px + glyph_px / 2) * cells / screen_px; }
};

struct Picture {
  Axis across, down;

  // Whether every text grid cell that terminal cell `t` shows part of passes `ok`.
  template <typename Ok>
  bool shows_only(const TextGrid& grid, Point t, Ok ok) const {
    for (int row = down.first_grid_cell(t.y); row <= down.last_grid_cell(t.y); ++row)
      for (int column = across.first_grid_cell(t.x); column <= across.last_grid_cell(t.x); ++column)
        if (!ok(grid.owner_at(column, row))) return false;
    return true;
  }

  // The terminal cells that show part of `run`.
  Rect area_of(const Run& run) const {
    const int left = across.first_cell(run.first), top = down.first_cell(run.row);
    return {left, top, across.end_cell(run.end) - left, down.end_cell(run.row + 1) - top};
  }

  // Whether run number `r`'s characters fit in the cells it covers, each of their cells showing
  // only the run and background: none shows part of the picture or of another run.
  bool has_room(const TextGrid& grid, const Run& run, int r) const {
    const Rect area = area_of(run);
    const int first = first_character(run);
    const int row = down.under_centre(run.row);
    if (first < area.x || first + run.length() > area.right()) return false;
    const auto own = [r](int owner) { return owner == blank_cell || owner == r; };
    for (int k = 0; k < run.length(); ++k)
      if (!shows_only(grid, {first + k, row}, own)) return false;
    return true;
  }

  // The first of the run's characters, side by side, centred on the run: the column under the
  // run's centre less half the run, rounded.
  int first_character(const Run& run) const {
    const int twice_centre_px = (run.first + run.end) * glyph_px;
    const int numerator = twice_centre_px * across.cells - (run.length() - 1) * across.screen_px;
    return numerator < 0 ? -1 : numerator / (2 * across.screen_px);
  }
};

}  // namespace

std::optional<PrintedGlyph> printed_glyph_at(const Frame& frame, Point cell) {
  if (all_background(frame, cell)) return std::nullopt;
  std::optional<std::uint8_t> ink;
  bool any_background = false;
  std::array<std::uint8_t, glyph_px> rows{};
  for (int y = 0; y < glyph_px; ++y)
    for (int x = 0; x < glyph_px; ++x) {
      const std::uint8_t colour = frame.indices[static_cast<std::size_t>(
          (cell.y * glyph_px + y) * frame.width + cell.x * glyph_px + x)];
      if (colour == background) {
        any_background = true;
        continue;
      }
      if (ink && colour != *ink) return std::nullopt;  // a third colour
      ink = colour;
      rows[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80u >> x);
    }
  // One colour alone, all background or a solid block, is no glyph on a background.
  if (!ink || !any_background || shows_as_background(*ink)) return std::nullopt;
  const auto& codes = codes_by_pattern();
  const auto found = codes.find(pattern_of(rows));
  if (found == codes.end()) return std::nullopt;
  return PrintedGlyph{cell, found->second, *ink};
}

std::vector<PrintedGlyph> printed_glyphs(const Frame& frame) {
  std::vector<PrintedGlyph> glyphs;
  if (!is_graphics_frame(frame)) return glyphs;
  for (int row = 0; row < TextScreen::rows; ++row)
    for (int column = 0; column < TextScreen::columns; ++column)
      if (const auto glyph = printed_glyph_at(frame, {column, row})) glyphs.push_back(*glyph);
  return glyphs;
}

std::vector<TextCell> place_printed_text(const Frame& frame,
                                         const std::vector<PrintedGlyph>& glyphs, Size picture) {
  if (glyphs.empty() || picture.empty() || !is_graphics_frame(frame)) return {};
  TextGrid grid = text_grid(frame, glyphs);
  const std::vector<Run> runs = runs_of(grid);
  const Picture p{{picture.width, GraphicsScreen::width}, {picture.height, GraphicsScreen::height}};
  std::vector<std::optional<TextCell>> placed_cells(static_cast<std::size_t>(picture.width) *
                                                    static_cast<std::size_t>(picture.height));
  const auto at = [&](Point t) -> std::optional<TextCell>& {
    return placed_cells[static_cast<std::size_t>(t.y) * static_cast<std::size_t>(picture.width) +
                        static_cast<std::size_t>(t.x)];
  };
  std::vector<bool> placed(runs.size(), false);
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const Run& run = runs[r];
    if (!stands_apart(grid, run) || !p.has_room(grid, run, static_cast<int>(r))) continue;
    placed[r] = true;
    const int first = p.first_character(run);
    const int row = p.down.under_centre(run.row);
    for (int k = 0; k < run.length(); ++k) {
      const Point t{first + k, row};
      const int g = grid.glyph_at(run.first + k, run.row);
      if (g == no_glyph) {
        at(t) = TextCell{t, U' ', background, background};
        continue;
      }
      const PrintedGlyph& glyph = glyphs[static_cast<std::size_t>(g)];
      at(t) = TextCell{t, unicode_of_cp437(glyph.code), glyph.colour, background};
    }
  }
  // The rest of a placed run's cells show its background, where they show nothing else.
  const auto placed_or_blank = [&](int owner) {
    return owner == blank_cell || (owner >= 0 && placed[static_cast<std::size_t>(owner)]);
  };
  for (std::size_t r = 0; r < runs.size(); ++r) {
    if (!placed[r]) continue;
    const Rect area = p.area_of(runs[r]);
    for (int y = area.y; y < area.bottom(); ++y)
      for (int x = area.x; x < area.right(); ++x)
        if (!at({x, y}) && p.shows_only(grid, {x, y}, placed_or_blank))
          at({x, y}) = TextCell{{x, y}, U' ', background, background};
  }
  std::vector<TextCell> text;
  for (const auto& cell : placed_cells)
    if (cell) text.push_back(*cell);
  return text;
}

}  // namespace intro
