#include <gtest/gtest.h>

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

}  // namespace
}  // namespace intro
