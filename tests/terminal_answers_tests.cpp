/*
 * Follows the talk with a terminal about what it can draw: which questions are sent, how the
 * answers are sifted out of the typed keys, and how they change the choice of drawing method.
 * AnswerReader gets bytes together with made-up times, so its waits are tested without waiting.
 * What it learns is held in TerminalAnswers, which cell_px_of turns into a cell size and
 * with_answers merges into the abilities that choose_drawing picks from. The tests of those later
 * steps fill in the answers by hand, so they do not depend on the reader.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/terminal_abilities.h"
#include "host/terminal/terminal_answers.h"

namespace intro {

// For the failures' messages.
void PrintTo(const TerminalAnswers& a, std::ostream* out) {
  *out << "{attributes " << a.attributes << ", sixels " << a.sixels << ", kitty "
       << (a.kitty_images ? (*a.kitty_images ? "OK" : "error") : "none") << ", cell "
       << a.cell_px.width << "x" << a.cell_px.height << ", area " << a.text_area_px.width << "x"
       << a.text_area_px.height << "}";
}

namespace {

using namespace std::chrono_literals;

// A terminal that has told its attributes and nothing else; tests add further answers to it. This
// differs from an empty TerminalAnswers, where a missing sixel ability only means that nothing has
// been heard.
TerminalAnswers attributes(bool sixels) {
  TerminalAnswers answers;
  answers.attributes = true;
  answers.sixels = sixels;
  return answers;
}

// What terminals send while asked, as it comes: each piece with the keys known once it has come,
// and what the answers say at the end. Answers never reach the keys; keys typed before, between
// and after them keep their order.
TEST(AnswerReader, takes_the_answers_out_and_keeps_the_keys) {
  const auto wait = AnswerReader::cut_short_wait;
  // `at` counts from the start of the case, and `keys` is what this one call gives back, not the
  // total so far. An empty `bytes` stands for time passing with no input.
  struct Piece {
    std::string_view bytes;
    AnswerReader::Clock::duration at;
    std::string_view keys;
  };
  struct Case {
    const char* what;
    std::vector<Piece> pieces;
    TerminalAnswers answers;
  };
  // Sizes arrive with the height first: 6;18;9 is a cell 9 wide and 18 high, and 4;396;639 an area
  // 639 wide and 396 high.
  TerminalAnswers kitty = attributes(false);
  kitty.kitty_images = true;
  kitty.cell_px = {9, 18};
  kitty.text_area_px = {639, 396};
  TerminalAnswers kitty_refused = attributes(false);
  // False is a refusal, which is not the same as the empty value of a terminal that gave no answer
  // about images.
  kitty_refused.kitty_images = false;
  TerminalAnswers area_only = attributes(true);
  area_only.text_area_px = {800, 456};
  TerminalAnswers cell_only;
  cell_only.cell_px = {10, 20};
  // With its two opening bytes this is longer than the longest answer, so the reader must give it
  // all back as keys at once instead of holding it. The pieces only view their bytes, so the
  // string has to outlive the cases.
  const std::string too_long = "\x1b_" + std::string(AnswerReader::longest_answer, 'x');
  // The first number of the attributes is a class, and only a 4 after it means sixels: ?63;1;2;4
  // has them, ?4;6 does not. An image answer counts only with i=31, the number used in the
  // question. A lone Esc is still held 1 ms before the wait is over and let go exactly at its end.
  // After the attributes have come, the unfinished Esc [ that ends the keys case passes at once.
  const Case cases[] = {
      {"a VT340's attributes", {{"\x1b[?63;1;2;4;6;9;15;16;22;28c", 0ms, ""}}, attributes(true)},
      {"a VT420's, without sixels",
       {{"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", 0ms, ""}},
       attributes(false)},
      {"a class of 4 is no attribute", {{"\x1b[?4;6c", 0ms, ""}}, attributes(false)},
      {"kitty's answers",
       {{"\x1b_Gi=31;OK\x1b\\\x1b[6;18;9t\x1b[4;396;639t\x1b[?62;c", 0ms, ""}},
       kitty},
      {"the kitty query refused",
       {{"\x1b_Gi=31;ENOTSUPPORTED:no graphics\x1b\\\x1b[?62;c", 0ms, ""}},
       kitty_refused},
      {"another image's answer", {{"\x1b_Gi=7;OK\x1b\\\x1b[?62;c", 0ms, ""}}, attributes(false)},
      {"the text area alone", {{"\x1b[4;456;800t\x1b[8;24;80t\x1b[?63;4c", 0ms, ""}}, area_only},
      {"answers in pieces",
       {{"\x1b_Gi=3", 0ms, ""},
        {"1;OK\x1b", 10ms, ""},
        {"\\\x1b[6;1", 20ms, ""},
        {"8;9t\x1b[4;396;639t\x1b[?62", 30ms, ""},
        {";c", 40ms, ""}},
       kitty},
      {"keys before, between and after",
       {{"q\x1b[C", 0ms, "q\x1b[C"},
        {"\x1b_Gi=31;OK\x1b\\x\x1b[6;18;9t", 10ms, "x"},
        {"\x1b[4;396;639t\x1b[?62;c\x1b[D\x1b[", 20ms, "\x1b[D\x1b["}},
       kitty},
      {"keys like answers",
       {{"\x1b[6;5~\x1b[1;5C\x1bOH\x1b\r", 0ms, "\x1b[6;5~\x1b[1;5C\x1bOH\x1b\r"}},
       {}},
      {"a lone Esc goes on once no rest comes",
       {{"\x1b", 0ms, ""}, {"", wait - 1ms, ""}, {"", wait, "\x1b"}},
       {}},
      {"Alt+_ and a key, no answer", {{"\x1b_q", 0ms, ""}, {"", wait, "\x1b_q"}}, {}},
      {"longer than any answer", {{too_long, 0ms, too_long}}, {}},
      {"no control sequence", {{"\x1b[\x1b[C", 0ms, "\x1b[\x1b[C"}}, {}},
      {"the cell size, then nothing", {{"\x1b[6;20;10t", 0ms, ""}}, cell_only},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Answers and held bytes build up inside a reader, so each case needs its own.
    AnswerReader reader;
    const AnswerReader::Clock::time_point start{};
    for (const Piece& piece : c.pieces)
      EXPECT_EQ(reader.take(piece.bytes, start + piece.at), piece.keys)
          << testing::PrintToString(piece.bytes);
    EXPECT_EQ(reader.answers(), c.answers);
    EXPECT_EQ(reader.held_until(), std::nullopt) << "held at the end";
  }
}

TEST(AnswerReader, holds_what_is_cut_short_until_the_wait_after_its_last_piece) {
  AnswerReader reader;
  const AnswerReader::Clock::time_point start{};
  reader.take("\x1b[6", start);
  // The second piece starts the wait again, so an answer that arrives slowly stays whole as long
  // as each gap is shorter than the wait.
  reader.take(";20", start + 100ms);
  EXPECT_EQ(reader.held_until(), start + 100ms + AnswerReader::cut_short_wait);
}

// Asked only where the answers may change what is drawn: the images when the method is left to
// the show, the cell size where sixels may be drawn and the pseudo-terminal tells none.
TEST(TerminalQuestions, asks_only_what_the_show_needs) {
  struct Case {
    DrawMethod asked;
    Size told_cell_px;
    std::string_view bytes;
  };
  // An empty size means the pseudo-terminal told none. Wherever anything is asked, the attributes
  // question, Esc [ c, comes last: terminals answer in order, so its answer shows that no earlier
  // one is still to come. A method that needs no answer sends no bytes at all.
  const Case cases[] = {
      {DrawMethod::automatic,
       {},
       "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[14t\x1b[c"},
      {DrawMethod::automatic, {10, 20}, "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c"},
      {DrawMethod::sixels, {}, "\x1b[16t\x1b[14t\x1b[c"},
      {DrawMethod::sixels, {10, 20}, ""},
      {DrawMethod::kitty, {}, ""},
      {DrawMethod::symbols_256, {}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(question_bytes(questions_for(c.asked, c.told_cell_px)), c.bytes)
        << name_of(c.asked) << ", cell " << c.told_cell_px.width << "x" << c.told_cell_px.height;
}

TEST(TerminalQuestions, cell_size_as_told_or_from_the_text_area) {
  TerminalAnswers answers;
  EXPECT_EQ(cell_px_of(answers, {80, 24}), Size{});
  answers.text_area_px = {804, 480};
  // 804 / 80 leaves 4 pixels over, which are dropped, giving 10; 480 / 24 is exactly 20.
  EXPECT_EQ(cell_px_of(answers, {80, 24}), (Size{10, 20}));
  // Without a grid of columns and rows there is nothing to divide by, so the size stays unknown.
  EXPECT_EQ(cell_px_of(answers, {}), Size{});
  answers.cell_px = {9, 18};
  // The text area is still set and would give 10x20, so this shows that the told cell size wins.
  EXPECT_EQ(cell_px_of(answers, {80, 24}), (Size{9, 18}));
}

// The answers decide over the environment wherever they came; iTerm2's images, which no answer
// tells of, only the environment; where nothing came the environment's choice stands.
TEST(TerminalChoice, answers_over_the_environment) {
  TerminalAnswers kitty = attributes(false);
  kitty.kitty_images = true;
  TerminalAnswers kitty_alone;  // no attributes yet
  kitty_alone.kitty_images = true;
  TerminalAnswers kitty_refused = attributes(true);
  kitty_refused.kitty_images = false;
  struct Case {
    const char* what;
    DrawMethod environment;
    ColourDepth colours;
    TerminalAnswers answers;
    DrawMethod picture;
  };
  // Kitty's images go before sixels, and sixels before iTerm2's. Attributes without sixels also
  // take away sixels the environment had promised, and the choice falls back to symbols in the
  // colours at hand: indexed_256 gives symbols_256.
  const Case cases[] = {
      {"kitty", DrawMethod::symbols_256, ColourDepth::indexed_256, kitty, DrawMethod::kitty},
      {"kitty, the attributes late", DrawMethod::symbols, ColourDepth::direct, kitty_alone,
       DrawMethod::kitty},
      {"sixels", DrawMethod::symbols_256, ColourDepth::indexed_256, attributes(true),
       DrawMethod::sixels},
      {"sixels, kitty refused", DrawMethod::kitty, ColourDepth::direct, kitty_refused,
       DrawMethod::sixels},
      {"neither, told", DrawMethod::sixels, ColourDepth::indexed_256, attributes(false),
       DrawMethod::symbols_256},
      {"neither, 16 colours", DrawMethod::symbols_16, ColourDepth::indexed_16, attributes(false),
       DrawMethod::symbols_16},
      {"iTerm2 from the environment", DrawMethod::iterm, ColourDepth::direct, attributes(false),
       DrawMethod::iterm},
      {"sixels over iTerm2's", DrawMethod::iterm, ColourDepth::direct, attributes(true),
       DrawMethod::sixels},
      {"no answer", DrawMethod::sixels, ColourDepth::indexed_256, {}, DrawMethod::sixels},
  };
  for (const Case& c : cases) {
    TerminalAbilities environment;
    environment.best_picture = c.environment;
    environment.colours = c.colours;
    // Both checks use the same merged abilities, so the second shows that an explicit choice holds
    // even where the answers offer something better.
    const TerminalAbilities asked = with_answers(environment, c.answers);
    EXPECT_EQ(choose_drawing(DrawMethod::automatic, asked).picture, c.picture) << c.what;
    EXPECT_EQ(choose_drawing(DrawMethod::symbols_16, asked).picture, DrawMethod::symbols_16)
        << c.what << ": a method asked for stands";
  }
}

}  // namespace
}  // namespace intro
