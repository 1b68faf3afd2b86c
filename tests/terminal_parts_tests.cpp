/*
 * Checks the pieces that turn a picture or a text screen into terminal output, comparing what they
 * return with fixed expectations. Three kinds of input meet here: a terminal's size, which becomes
 * a place in cells; its environment, which becomes a drawing method and a text colour depth; and
 * screen contents, which become cells or image bytes. Text and block pictures are painted into a
 * CellGrid, and grid_update turns the difference between two grids into escape sequences, while
 * image protocols yield their bytes directly from PictureCanvas. Each test builds its own grids
 * and canvases, so none depends on another having run first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/cell_grid.h"
#include "host/terminal/cp437.h"
#include "host/terminal/fit.h"
#include "host/terminal/picture_canvas.h"
#include "host/terminal/terminal_abilities.h"
#include "host/terminal/text_cells.h"

namespace intro {
namespace {

TEST(TerminalFit, picture_is_4_to_3_centred_and_inside) {
  struct Case {
    TerminalGrid grid;
    Rect want;
  };
  // Without a cell size, cells count as twice as tall as wide. For 80 x 24 the height is 48 cell
  // widths, so the picture is 48 * 4 / 3 = 64 columns wide and starts at (80 - 64) / 2 = 8. An odd
  // row left over goes below: 60 x 30 leaves 7 rows, 3 of them above. In the last case the width
  // rounds to nothing and is held at one column.
  const std::vector<Case> cases = {
      {{{80, 24}, {}}, {8, 0, 64, 24}},         // limited by height
      {{{100, 40}, {}}, {0, 1, 100, 38}},       // limited by width (37.5 rows, rounded)
      {{{60, 30}, {}}, {0, 3, 60, 23}},         // the tmux resize test's pane
      {{{80, 24}, {10, 10}}, {24, 0, 32, 24}},  // square cells
      {{{1, 1}, {}}, {0, 0, 1, 1}},             // smallest terminal
      {{{80, 24}, {819, 1}}, {39, 0, 1, 24}},   // cells told far wider than tall: still a column
  };
  for (const auto& c : cases) {
    const Rect got = fit_picture(c.grid);
    EXPECT_EQ(got, c.want) << c.grid.cells.width << " x " << c.grid.cells.height;
    // Rounding up, as from 37.5 to 38 rows, must not push the picture past the terminal's edge.
    EXPECT_LE(got.right(), c.grid.cells.width);
    EXPECT_LE(got.bottom(), c.grid.cells.height);
  }
}

// A terminal can tell up to 65535 x 65535 cells: the show draws in a part no display exceeds.
TEST(TerminalFit, draws_in_the_first_cells_of_a_terminal_beyond_any_display) {
  struct Case {
    TerminalGrid terminal;
    Size drawn;
  };
  // Width and height are cut separately, to 1024 and 512: 3000 x 40 loses columns but keeps its 40
  // rows.
  const Case cases[] = {
      {{{80, 24}, {10, 20}}, {80, 24}},        {{{1024, 512}, {}}, {1024, 512}},
      {{{65535, 65535}, {1, 1}}, {1024, 512}}, {{{3000, 40}, {}}, {1024, 40}},
      {{{100, 9000}, {8, 16}}, {100, 512}},
  };
  for (const Case& c : cases) {
    const TerminalGrid drawn = drawn_part(c.terminal);
    EXPECT_EQ(drawn.cells, c.drawn) << c.terminal.cells.width << " x " << c.terminal.cells.height;
    // Fewer cells are used, but each keeps its pixel size, on which the picture's shape depends.
    EXPECT_EQ(drawn.cell_px, c.terminal.cell_px);
  }
}

// The smallest terminal whose picture gives each column of printed text a column of cells.
TEST(TerminalFit, smallest_terminal_to_read_printed_text_in) {
  EXPECT_EQ(smallest_readable_terminal({}), (Size{40, 15}));        // cells twice as tall as wide
  EXPECT_EQ(smallest_readable_terminal({10, 10}), (Size{40, 30}));  // square cells
  for (const Size cell_px : {Size{}, Size{10, 10}, Size{8, 20}}) {
    const Size smallest = smallest_readable_terminal(cell_px);
    // Checks the answer against fit_picture from both sides: it gives 40 columns, and one row
    // fewer gives less. With 8 x 20 cells, 40 columns are 320 pixels wide and need 240 pixels of
    // height, which is 12 rows; 11 rows would give only 37 columns.
    EXPECT_EQ(fit_picture({smallest, cell_px}).width, 40);
    EXPECT_LT(fit_picture({{smallest.width, smallest.height - 1}, cell_px}).width, 40);
  }
}

// Half a cell of margin rounds down, so 40 rows leave 7 above. On a terminal that is too small the
// offset stops at 0 and the size stays 40 x 25, so the rectangle reaches past the edges.
TEST(TerminalFit, text_screen_centred_or_from_top_left_when_too_small) {
  EXPECT_EQ(place_text_screen({100, 40}), (Rect{30, 7, 40, 25}));
  EXPECT_EQ(place_text_screen({41, 26}), (Rect{0, 0, 40, 25}));
  EXPECT_EQ(place_text_screen({20, 10}), (Rect{0, 0, 40, 25}));
}

TEST(TerminalText, code_page_437_as_unicode) {
  struct Case {
    std::uint8_t code;
    char32_t want;
  };
  for (const Case c : {Case{0x00, U' '},
                       {0x01, U'\u263A'},
                       {0x41, U'A'},
                       {0x7e, U'~'},
                       {0x7f, U'\u2302'},
                       {0x94, U'\u00F6'},
                       {0xb0, U'\u2591'},
                       {0xdb, U'\u2588'},
                       {0xe1, U'\u00DF'},
                       {0xff, U'\u00A0'}})
    EXPECT_EQ(unicode_of_cp437(c.code), c.want) << int(c.code);
}

TEST(TerminalText, utf8_of_each_length) {
  std::string text;
  for (const char32_t c : {U'A', U'\u00F6', U'\u2591', U'\U0001F600'}) append_utf8(text, c);
  EXPECT_EQ(text, "A\xC3\xB6\xE2\x96\x91\xF0\x9F\x98\x80");
}

TEST(TerminalText, text_screen_cells_with_attribute_colours) {
  TextScreen screen;
  // Text screen positions count from 1 and grid cells from 0: column 40, row 25 lands at 5 + 39 =
  // 44, 2 + 24 = 26.
  screen.set(1, 1, {'T', 0x07});
  screen.set(40, 25, {0x94, 0x1e});  // yellow on blue
  CellGrid grid(50, 30);
  paint_text_screen(screen, {5, 2, 40, 25}, ColourDepth::indexed_16, grid);
  EXPECT_EQ(grid.at(5, 2), (TermCell{U'T', indexed_colour(7), indexed_colour(0)}));
  // The attribute's low four bits are the text colour and the next ones the background. Its colour
  // order has red and blue swapped against the terminal's, so 14 becomes 11 and 1 becomes 4.
  EXPECT_EQ(grid.at(44, 26), (TermCell{U'\u00F6', indexed_colour(11), indexed_colour(4)}));
  EXPECT_EQ(grid.at(4, 2), TermCell{});  // outside the text screen: untouched
  paint_text_screen(screen, {5, 2, 40, 25}, ColourDepth::direct, grid);
  EXPECT_EQ(grid.at(44, 26).fg, direct_colour(0xff, 0xff, 0x55));
}

TEST(TerminalGrid, update_sends_only_changed_runs) {
  const TermCell red_x{U'x', indexed_colour(1), indexed_colour(0)};
  CellGrid shown(10, 3);
  EXPECT_EQ(grid_update(shown, shown), "");
  CellGrid wanted = shown;
  wanted.set(2, 1, red_x);
  wanted.set(4, 1, red_x);  // a gap of one cell: rewritten rather than jumped over
  wanted.set(9, 2, red_x);  // the last column
  // Cursor addresses are row first and count from 1, so cell (2, 1) is 2;3. The last x needs no
  // colour sequence because the pen is still red on black after the jump.
  EXPECT_EQ(grid_update(shown, wanted),
            "\x1b[2;3H\x1b[31;40mx\x1b[39;49m \x1b[31;40mx\x1b[3;10Hx");  // the pen carries over
}

TEST(TerminalChoice, best_method_from_the_environment) {
  struct Case {
    const char* term;
    DrawMethod picture;
  };
  for (const Case c : {Case{"TERM=xterm-kitty", DrawMethod::kitty},
                       {"TERM=foot", DrawMethod::sixels},
                       {"TERM=xterm-256color", DrawMethod::symbols},
                       {"TERM=tmux-256color", DrawMethod::symbols_256},
                       {"TERM=linux", DrawMethod::symbols_16}}) {
    // The environment is a null-terminated array of writable strings, so the literal is copied
    // into a string that outlives the call.
    std::string entry = c.term;
    std::vector<char*> environment = {entry.data(), nullptr};
    EXPECT_EQ(choose_drawing(DrawMethod::automatic, detect_abilities(environment.data())).picture,
              c.picture)
        << c.term;
  }
}

// Only a terminal whose description says so cannot place its cursor; a script's pseudo-terminal
// often has no TERM, or one the database does not know, and is taken for one that can.
TEST(TerminalChoice, refuses_only_a_terminal_described_without_cursor_addressing) {
  struct Case {
    std::vector<std::string> environment;
    bool places_cursor;
  };
  const std::vector<Case> cases = {{{"TERM=dumb"}, false}, {{"TERM=xterm-256color"}, true},
                                   {{"TERM=linux"}, true}, {{"TERM="}, true},
                                   {{"HOME=/"}, true},     {{"TERM=no-such-terminal"}, true}};
  // Taken by copy because the cases are const and the environment needs writable characters.
  for (auto c : cases) {
    std::vector<char*> environment;
    // By reference: pointers into a copy of each entry would dangle after the loop step.
    for (auto& entry : c.environment) environment.push_back(entry.data());
    environment.push_back(nullptr);
    EXPECT_EQ(detect_abilities(environment.data()).places_cursor, c.places_cursor)
        << c.environment.front();
  }
}

TEST(TerminalChoice, forced_method_and_its_text_colours) {
  TerminalAbilities kitty;
  kitty.best_picture = DrawMethod::kitty;
  kitty.colours = ColourDepth::direct;
  // A forced method with fewer colours limits the text as well, even on a terminal with direct
  // colour; sixels leave the text at the terminal's own depth.
  EXPECT_EQ(choose_drawing(DrawMethod::symbols_16, kitty).text_colours, ColourDepth::indexed_16);
  EXPECT_EQ(choose_drawing(DrawMethod::symbols_256, kitty).picture, DrawMethod::symbols_256);
  EXPECT_EQ(choose_drawing(DrawMethod::sixels, kitty).text_colours, ColourDepth::direct);
}

Frame flat_frame(std::uint8_t colour) {
  return {GraphicsScreen::width, GraphicsScreen::height,
          std::vector<std::uint8_t>(GraphicsScreen::width * GraphicsScreen::height, colour)};
}

// The colour a cell shows where its symbol is `ink` (true) or not.
TermColour shown_colour(const TermCell& cell, bool ink) {
  return ink ? cell.fg : cell.bg;
}

TEST(TerminalPicture, flat_colour_fills_the_place_and_nothing_else) {
  const Rect place{3, 2, 16, 6};
  PictureCanvas canvas(DrawMethod::symbols, place, {});
  CellGrid grid(24, 10);
  canvas.paint_cells(flat_frame(4), grid);  // palette red, aa0000
  for (int row = 0; row < grid.rows(); ++row)
    for (int column = 0; column < grid.columns(); ++column) {
      const TermCell cell = grid.at(column, row);
      const bool inside = column >= 3 && column < 19 && row >= 2 && row < 8;
      if (!inside) {
        EXPECT_EQ(cell, TermCell{}) << column << "," << row;
      } else {
        // A space shows its background, a full block its foreground.
        EXPECT_EQ(shown_colour(cell, cell.code != U' '), direct_colour(0xaa, 0, 0))
            << column << "," << row;
      }
    }
}

TEST(TerminalPicture, only_changed_rows_change_and_match_a_fresh_drawing) {
  const Rect place{0, 0, 40, 25};
  Frame before = flat_frame(1);
  Frame after = before;
  // Each cell covers 8 x 8 pixels here, so rows 96 to 103 are cell row 12 and columns 120 to 167
  // are cell columns 15 to 20.
  for (int y = 96; y < 104; ++y)  // one row of cells, as the countdown's digits
    for (int x = 120; x < 168; ++x) after.indices[static_cast<std::size_t>(y * 320 + x)] = 15;
  PictureCanvas step_by_step(DrawMethod::symbols_256, place, {});
  CellGrid first(40, 25), second(40, 25), fresh(40, 25);
  step_by_step.paint_cells(before, first);
  // The second grid starts blank, so the canvas must also fill the cells whose pixels did not
  // change since its last frame.
  step_by_step.paint_cells(after, second);
  PictureCanvas at_once(DrawMethod::symbols_256, place, {});
  at_once.paint_cells(after, fresh);
  EXPECT_EQ(second, fresh);
  for (int row = 0; row < 25; ++row)
    for (int column = 0; column < 40; ++column)
      if (row != 12 || column < 15 || column >= 21) {
        EXPECT_EQ(second.at(column, row), first.at(column, row)) << column << "," << row;
      }
  // Without this, a canvas that kept showing its first frame would pass the comparison of the
  // unchanged cells.
  EXPECT_NE(second.at(17, 12), first.at(17, 12));
}

TEST(TerminalPicture, images_in_the_terminals_protocol) {
  struct Case {
    DrawMethod method;
    std::string_view starts;
  };
  for (const Case c : {Case{DrawMethod::sixels, "\x1bP"},
                       {DrawMethod::kitty, "\x1b_G"},
                       {DrawMethod::iterm, "\x1b]1337;"}}) {
    PictureCanvas canvas(c.method, {3, 2, 40, 15}, {80, 24, 10, 20});
    const std::string bytes = canvas.image(flat_frame(4));
    // The place's column 3, row 2 becomes 3;4 in the cursor move, row first and counted from 1.
    const std::string starts = "\x1b[3;4H" + std::string(c.starts);  // at the place's top left
    EXPECT_EQ(bytes.substr(0, starts.size()), starts) << bytes.substr(0, 20);
    EXPECT_GT(bytes.size(), 100u);
  }
}

}  // namespace
}  // namespace intro
