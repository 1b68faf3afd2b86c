// Which of libchafa's symbols draw the picture closest to the screen, and at what cost: each
// choice of symbol classes and work factor draws screens of the show in terminals of a few sizes;
// the cells are drawn back to pixels from each symbol's known coverage and compared with the
// screen enlarged to the same pixels. Prints a Markdown table; then, for the chosen symbols at
// every height of terminal from 20 to 72 rows, how well they draw the countdown's characters
// (the figure that sets where the terminal host writes printed text as characters instead).
//
//   build/release/bench/symbol_choice [DIR]   (DIR: the drawn-back pictures as PPM files)
//   build/release/bench/symbol_choice --sizes (the countdown's characters alone, about 2 minutes)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/symbol_coverage.h"
#include "display/font.h"
#include "display/frame.h"
#include "display/palette.h"
#include "host/headless/displays_at.h"
#include "host/terminal/fit.h"
#include "host/terminal/picture_canvas.h"
#include "host/terminal/pixel_blocks.h"
#include "host/terminal/printed_text.h"

namespace intro {
namespace {

// A cell as this many pixels: fine enough for eighths, halves and thirds, at a font's 1:2.
constexpr Size cell_raster{12, 24};
// A pixel counts as wrong beyond this difference in a channel, as the emulator tests count.
constexpr int tolerance = 8;
// Tone is compared over areas of this many pixels, 2 x 4 to a cell: a pattern finer than that (the
// logo's dots) should come out as its mean colour, not vanish.
constexpr Size tone_area{6, 6};
constexpr int timing_rounds = 5;

struct Choice {
  const char* name;
  SymbolChoice symbols;
};

constexpr unsigned halves = SymbolChoice::halves | SymbolChoice::solid;
constexpr unsigned quarters = SymbolChoice::quarters | SymbolChoice::halves;
constexpr unsigned blocks = SymbolChoice::blocks;
constexpr unsigned sextants = SymbolChoice::sextants | SymbolChoice::halves | SymbolChoice::solid;
constexpr unsigned sextants_blocks = SymbolChoice::sextants | SymbolChoice::blocks;

const Choice choices[] = {
    {"half blocks", {halves, 0.1f}},
    {"half blocks", {halves, 1.0f}},
    {"quarters and halves", {quarters, 0.1f}},
    {"quarters and halves", {quarters, 1.0f}},
    {"block elements", {blocks, 0.1f}},
    {"block elements", {blocks, 0.5f}},
    {"block elements", {blocks, 1.0f}},
    {"block elements, median colours", {blocks, 0.1f, true}},
    {"block elements, median colours", {blocks, 0.5f, true}},
    {"sextants and halves", {sextants, 0.1f}},
    {"sextants and halves", {sextants, 0.5f}},
    {"sextants and halves", {sextants, 1.0f}},
    {"sextants and halves, median colours", {sextants, 0.1f, true}},
    {"sextants and halves, median colours", {sextants, 0.5f, true}},
    {"sextants and block elements", {sextants_blocks, 0.1f}},
    {"sextants and block elements", {sextants_blocks, 0.3f}},
    {"sextants and block elements", {sextants_blocks, 0.5f}},
    {"sextants and block elements", {sextants_blocks, 1.0f}},
    {"sextants and block elements, median colours", {sextants_blocks, 0.1f, true}},
    {"sextants and block elements, median colours", {sextants_blocks, 0.5f, true}},
};

const Size terminals[] = {{80, 25}, {120, 40}, {160, 50}};

struct Screen {
  const char* name;
  double at_s;
};
const Screen screens[] = {{"title", 3.0}, {"credits", 8.0}, {"countdown", 23.0}, {"logo", 45.0}};

Rgb8 rgb_of(TermColour colour) {
  const std::uint32_t v = colour.value;
  return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}

// The countdown's digits: the rows of the screen they stand on.
constexpr Rect digit_rows{0, 96, 320, 8};

struct Score {
  double mean_error = 0;    // per channel, 0 to 255
  double wrong_share = 0;   // of the pixels, beyond the tolerance
  double digits_error = 0;  // mean error over the digits' rows
  double tone_error = 0;    // mean error of the areas' mean colours
  int unknown = 0;          // cells with symbols of unknown coverage
  std::vector<Rgb8> drawn;
};

// The mean over areas of `tone_area` of the difference of their mean colours.
double tone_error(const std::vector<Rgb8>& drawn, const std::vector<std::uint8_t>& want,
                  Size image) {
  double error = 0;
  int areas = 0;
  for (int top = 0; top + tone_area.height <= image.height; top += tone_area.height)
    for (int left = 0; left + tone_area.width <= image.width; left += tone_area.width) {
      int sums[2][3] = {};
      for (int y = top; y < top + tone_area.height; ++y)
        for (int x = left; x < left + tone_area.width; ++x) {
          const std::size_t i = static_cast<std::size_t>(y * image.width + x);
          const Rgb8 w = palette_rgb(want[i]);
          const Rgb8 d = drawn[i];
          sums[0][0] += d.r, sums[0][1] += d.g, sums[0][2] += d.b;
          sums[1][0] += w.r, sums[1][1] += w.g, sums[1][2] += w.b;
        }
      for (int k = 0; k < 3; ++k) error += std::abs(sums[0][k] - sums[1][k]);
      ++areas;
    }
  return error / (3.0 * areas * tone_area.width * tone_area.height);
}

Score score(const CellGrid& cells, Rect place, const Frame& frame) {
  const Size image{place.width * cell_raster.width, place.height * cell_raster.height};
  std::vector<std::uint8_t> want;
  scale_blocks(frame, image, Rect::of(image), want);
  const Rect digits = blocks_of(frame, image, digit_rows);
  Score s;
  s.drawn.resize(want.size());
  long long error = 0, wrong = 0, digits_error = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const TermCell& cell =
          cells.at(place.x + x / cell_raster.width, place.y + y / cell_raster.height);
      const double fx = (x % cell_raster.width + 0.5) / cell_raster.width;
      const double fy = (y % cell_raster.height + 0.5) / cell_raster.height;
      const auto ink = symbol_inks(cell.code, fx, fy);
      if (!ink) ++s.unknown;
      const Rgb8 got = rgb_of(ink.value_or(false) ? cell.fg : cell.bg);
      const Rgb8 w = palette_rgb(want[static_cast<std::size_t>(y * image.width + x)]);
      const int dr = std::abs(got.r - w.r), dg = std::abs(got.g - w.g), db = std::abs(got.b - w.b);
      error += dr + dg + db;
      if (digits.contains({x, y})) digits_error += dr + dg + db;
      wrong += std::max({dr, dg, db}) > tolerance;
      s.drawn[static_cast<std::size_t>(y * image.width + x)] = got;
    }
  const double pixels = static_cast<double>(want.size());
  s.mean_error = static_cast<double>(error) / (3 * pixels);
  s.wrong_share = static_cast<double>(wrong) / pixels;
  s.digits_error = static_cast<double>(digits_error) / (3.0 * digits.width * digits.height);
  s.tone_error = tone_error(s.drawn, want, image);
  s.unknown /= cell_raster.width * cell_raster.height;
  return s;
}

void save_ppm(const std::string& path, const std::vector<Rgb8>& pixels, Size size) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << size.width << ' ' << size.height << "\n255\n";
  for (const Rgb8 p : pixels) out << p.r << p.g << p.b;
}

// The show's frames at `moments`, its clock started at noon.
std::vector<Frame> frames_at(const std::vector<Cycles>& moments) {
  ShowSettings settings;
  settings.start_of_day = 12 * 3600;
  std::vector<Frame> frames;
  for (const Display& d : displays_at(settings, moments).displays)
    frames.push_back(render_frame(d));
  return frames;
}

std::vector<Frame> show_screens() {
  std::vector<Cycles> moments;
  for (const Screen& s : screens) moments.push_back(cycles_of_seconds(s.at_s));
  return frames_at(moments);
}

}  // namespace
}  // namespace intro

namespace intro {
namespace {

struct Measured {
  double error = 0, wrong = 0, digits = 0, tone = 0, picture_us = 0;
  int unknown = 0;
};

// One choice in one terminal, over the screens: the mean errors, and the fastest time to work out
// a whole picture.
Measured measure(const Choice& choice, Size terminal, const std::vector<Frame>& frames,
                 const std::string& save_as) {
  const TerminalGrid grid{terminal, {}};
  const Rect place = fit_picture(grid);
  Measured m;
  for (std::size_t f = 0; f < frames.size(); ++f) {
    CellGrid cells(terminal.width, terminal.height);
    double best_us = 1e30;
    for (int round = 0; round < timing_rounds; ++round) {
      PictureCanvas canvas(DrawMethod::symbols, place, grid, choice.symbols);
      const auto start = std::chrono::steady_clock::now();
      canvas.paint_cells(frames[f], cells);
      best_us = std::min(best_us, std::chrono::duration<double, std::micro>(
                                      std::chrono::steady_clock::now() - start)
                                      .count());
    }
    const Score s = score(cells, place, frames[f]);
    m.error += s.mean_error;
    m.tone += s.tone_error;
    m.wrong += s.wrong_share;
    m.unknown += s.unknown;
    m.picture_us += best_us;
    if (std::string(screens[f].name) == "countdown") m.digits = s.digits_error;
    if (!save_as.empty())
      save_ppm(save_as + "-" + screens[f].name + ".ppm", s.drawn,
               {place.width * cell_raster.width, place.height * cell_raster.height});
  }
  const double n = static_cast<double>(frames.size());
  m.error /= n;
  m.wrong /= n;
  m.tone /= n;
  m.picture_us /= n;
  return m;
}

// The countdown's digits at each size of picture: the error over their rows as the table above
// measures it, and how many of the countdown's characters a reader who knows the font's digits
// reads right from the drawn-back symbols, over moments spread across the countdown (about 11 s
// to 71 s) so that every digit stands in every place. The reader takes, for each printed glyph,
// the character whose glyph enlarged to the same pixels differs least from them: a generous
// reader, as it knows which characters may stand there and where each cell lies.
constexpr double first_moment_s = 11.5;
constexpr double moments_apart_s = 2.47;
constexpr int countdown_moments = 24;
constexpr int fewest_rows = 20;
constexpr int most_rows = 72;
constexpr std::string_view countdown_characters = "0123456789.-";
constexpr std::uint8_t reader_ink = 15;  // the countdown's white

std::vector<Frame> countdown_screens() {
  std::vector<Cycles> moments;
  for (int k = 0; k < countdown_moments; ++k)
    moments.push_back(cycles_of_seconds(first_moment_s + k * moments_apart_s));
  return frames_at(moments);
}

// The sum of differences between the drawn-back picture and glyph `code` in the countdown's
// colour, over the image's pixels that show text grid cell `cell`.
long long glyph_distance(const Score& s, Size image, const Frame& frame, Point cell,
                         std::uint8_t code) {
  constexpr int glyph_px = 8;
  const Rect area =
      blocks_of(frame, image, {cell.x * glyph_px, cell.y * glyph_px, glyph_px, glyph_px});
  const auto glyph = glyph_8x8(code);
  long long distance = 0;
  for (int y = area.y; y < area.bottom(); ++y)
    for (int x = area.x; x < area.right(); ++x) {
      const int gx = (2 * (x - area.x) + 1) * glyph_px / (2 * area.width);
      const int gy = (2 * (y - area.y) + 1) * glyph_px / (2 * area.height);
      const bool set = glyph_bit(glyph[static_cast<std::size_t>(gy)], gx);
      const Rgb8 want = palette_rgb(set ? reader_ink : 0);
      const Rgb8 got = s.drawn[static_cast<std::size_t>(y * image.width + x)];
      distance += std::abs(got.r - want.r) + std::abs(got.g - want.g) + std::abs(got.b - want.b);
    }
  return distance;
}

std::uint8_t read_glyph(const Score& s, Size image, const Frame& frame, Point cell) {
  std::uint8_t nearest = 0;
  long long best = -1;
  for (const char c : countdown_characters) {
    const auto code = static_cast<std::uint8_t>(c);
    const long long d = glyph_distance(s, image, frame, cell, code);
    if (best < 0 || d < best) best = d, nearest = code;
  }
  return nearest;
}

struct Reading {
  double digits_error = 0;  // as the table's figure
  int read = 0, shown = 0;  // the countdown's characters read right, of those shown
};

Reading read_countdown(SymbolChoice symbols, const TerminalGrid& grid,
                       const std::vector<Frame>& frames) {
  const Rect place = fit_picture(grid);
  const Size image{place.width * cell_raster.width, place.height * cell_raster.height};
  Reading r;
  for (const Frame& frame : frames) {
    CellGrid cells(grid.cells.width, grid.cells.height);
    PictureCanvas canvas(DrawMethod::symbols, place, grid, symbols);
    canvas.paint_cells(frame, cells);
    const Score s = score(cells, place, frame);
    r.digits_error += s.digits_error / static_cast<double>(frames.size());
    for (const PrintedGlyph& glyph : printed_glyphs(frame)) {
      ++r.shown;
      r.read += read_glyph(s, image, frame, glyph.cell) == glyph.code;
    }
  }
  return r;
}

// One row for each height of terminal (wide enough that the height sets the picture's size), and
// the fewest rows from which on symbols read every character at every height measured.
void print_digit_sweep() {
  const std::vector<Frame> frames = countdown_screens();
  std::printf(
      "\n| picture, cells | a text grid cell, in cells | %s digits, read | %s digits, read |\n",
      "24-bit symbols:", "16-colour symbols:");
  std::printf("|---|---|---|---|\n");
  const SymbolChoice choices_swept[] = {chosen_symbols, chosen_symbols_16};
  int reads_all_from[2] = {0, 0};
  for (int rows = fewest_rows; rows <= most_rows; ++rows) {
    const TerminalGrid grid{{4 * rows, rows}, {}};
    const Rect place = fit_picture(grid);
    std::printf("| %d x %d | %.2f x %.2f |", place.width, place.height, place.width / 40.0,
                place.height / 25.0);
    for (int c = 0; c < 2; ++c) {
      const Reading r = read_countdown(choices_swept[c], grid, frames);
      std::printf(" %.1f, %d of %d |", r.digits_error, r.read, r.shown);
      if (r.read < r.shown)
        reads_all_from[c] = 0;
      else if (!reads_all_from[c])
        reads_all_from[c] = rows;
    }
    std::printf("\n");
  }
  std::printf("\nEvery character read from %d rows on (24-bit symbols), %d rows on (16 colours)\n",
              reads_all_from[0], reads_all_from[1]);
}

}  // namespace
}  // namespace intro

int main(int argc, char** argv) {
  using namespace intro;
  const std::string dir = argc > 1 ? argv[1] : "";
  if (dir == "--sizes") {
    print_digit_sweep();
    return 0;
  }
  const std::vector<Frame> frames = show_screens();
  std::printf("| symbols | work factor |");
  for (const Size t : terminals)
    std::printf(" %d x %d: tone, pixel error, pixels off, digits |", t.width, t.height);
  std::printf(" a whole picture at 80 x 25 |\n|---|---|");
  for (std::size_t i = 0; i <= std::size(terminals); ++i) std::printf("---|");
  std::printf("\n");
  for (std::size_t c = 0; c < std::size(choices); ++c) {
    const Choice& choice = choices[c];
    std::printf("| %s | %.1f |", choice.name, static_cast<double>(choice.symbols.work_factor));
    double picture_us = 0;
    int unknown = 0;
    for (const Size t : terminals) {
      const std::string save_as =
          dir.empty() ? "" : dir + "/" + std::to_string(c) + "-" + std::to_string(t.width);
      const Measured m = measure(choice, t, frames, save_as);
      std::printf(" %.2f, %.2f, %.1f %%, %.1f |", m.tone, m.error, 100.0 * m.wrong, m.digits);
      if (t == terminals[0]) picture_us = m.picture_us;
      unknown += m.unknown;
    }
    std::printf(" %.1f ms |", picture_us / 1000.0);
    if (unknown) std::printf(" %d cells of unknown symbols", unknown);
    std::printf("\n");
  }
  print_digit_sweep();
  return 0;
}
