#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

#include "host/terminal/key_reader.h"

namespace intro {
namespace {

TEST(KeyReader, reads_characters_and_the_sequences_of_the_named_keys) {
  const Key left{0, NamedKey::left}, right{0, NamedKey::right}, home{0, NamedKey::home},
      esc{0, NamedKey::escape}, backspace{0, NamedKey::backspace}, f11{0, NamedKey::f11},
      alt_enter{0, NamedKey::alt_enter};
  struct Case {
    std::string_view bytes;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"", {}},
      {" ", {{U' '}}},
      {".,[]", {{U'.'}, {U','}, {U'['}, {U']'}}},
      {"\x1b[D", {left}},
      {"\x1b[C\x1b[C", {right, right}},  // a held key's repeats in one read
      {"\x1bOD\x1bOC", {left, right}},   // the application cursor keys' form
      {"\x1b[H", {home}},
      {"\x1b[1~", {home}},
      {"\x1bOH", {home}},
      {"\x1b", {esc}},
      {"\x1bq", {esc, {U'q'}}},
      {"\x1b[15~q", {{U'q'}}},   // F5: unknown, dropped whole
      {"\x1b[1;5C.", {{U'.'}}},  // Ctrl+Right: not a seek
      {"\x1b[", {}},             // cut short: nothing
      {"\x7f\b", {backspace, backspace}},
      {"\x1b[23~", {f11}},
      {"\x1b\r\r", {alt_enter, {U'\r'}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keys_of(c.bytes), c.keys) << testing::PrintToString(c.bytes);
}

// Bytes as they come over a slow link: a sequence cut short waits for its rest, and only a lone
// ESC that nothing follows within the wait is the Esc key; bytes that something else held first
// (the terminal's answers' filter) wait only for the rest of the time.
TEST(KeyReader, waits_for_the_rest_of_a_sequence_that_comes_in_pieces) {
  using namespace std::chrono_literals;
  const Key right{0, NamedKey::right}, left{0, NamedKey::left}, home{0, NamedKey::home},
      esc{0, NamedKey::escape};
  const auto wait = KeyReader::escape_wait;
  struct Piece {
    std::string_view bytes;  // what came
    KeyReader::Clock::duration at;
    std::vector<Key> keys;                                          // what is known then
    std::optional<KeyReader::Clock::duration> came = std::nullopt;  // when held elsewhere first
  };
  struct Case {
    const char* what;
    std::vector<Piece> pieces;
  };
  const Case cases[] = {
      {"an arrow in two pieces", {{"\x1b", 0ms, {}}, {"[C", 100ms, {right}}}},
      {"an arrow in three",
       {{"\x1b", 0ms, {}}, {"[", wait - 1ms, {}}, {"C", 2 * wait - 2ms, {right}}}},
      {"the other form", {{"\x1b", 0ms, {}}, {"O", 10ms, {}}, {"D", 20ms, {left}}}},
      {"a sequence with a number", {{"\x1b[1", 0ms, {}}, {"~", 40ms, {home}}}},
      {"a lone ESC", {{"\x1b", 0ms, {}}, {"", wait - 1ms, {}}, {"", wait, {esc}}}},
      {"a key after ESC", {{"\x1b", 0ms, {}}, {"q", 50ms, {esc, {U'q'}}}}},
      {"keys before the ESC", {{"x\x1b[C\x1b", 0ms, {{U'x'}, right}}, {"", wait, {esc}}}},
      {"cut short for good", {{"\x1b[", 0ms, {}}, {"", wait, {}}, {"C", 2 * wait, {{U'C'}}}}},
      {"too long for a key", {{"\x1b[11111111111111111", 0ms, {}}}},
      {"a lone ESC that waited elsewhere", {{"\x1b", wait, {esc}, 0ms}}},
      {"an ESC that waited elsewhere a while", {{"\x1b", 100ms, {}, 0ms}, {"", wait, {esc}}}},
      {"its rest within the wait", {{"\x1b", 100ms, {}, 0ms}, {"[C", 140ms, {right}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyReader reader;
    const KeyReader::Clock::time_point start{};
    for (const Piece& piece : c.pieces) {
      const auto at = start + piece.at;
      EXPECT_EQ(piece.came ? reader.take(piece.bytes, start + *piece.came, at)
                           : reader.take(piece.bytes, at),
                piece.keys)
          << testing::PrintToString(piece.bytes) << " at " << piece.at.count();
    }
    EXPECT_EQ(reader.take("", start + c.pieces.back().at + wait), std::vector<Key>{});
    EXPECT_EQ(reader.held_until(), std::nullopt);
  }
  KeyReader reader;
  reader.take("\x1b", KeyReader::Clock::time_point{} + 5ms);
  EXPECT_EQ(reader.held_until(), KeyReader::Clock::time_point{} + 5ms + wait);
}

}  // namespace
}  // namespace intro
