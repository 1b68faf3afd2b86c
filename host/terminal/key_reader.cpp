/*
 * Splits a terminal's bytes into keys in two layers: a stateless parser that uses up the whole
 * string it is given, and a reader that keeps back a tail which may be an unfinished sequence.
 * Each take appends to the held bytes, parses the finished part and erases it, so no byte is
 * parsed twice. Nothing here runs a timer: to get a lone ESC out, the caller calls take again,
 * with no bytes if none came, once held_until has passed.
 */
#include "host/terminal/key_reader.h"

#include <algorithm>
#include <array>

namespace intro {

namespace {

constexpr char escape = '\x1b';

struct Sequence {
  std::string_view bytes;  // after the ESC
  NamedKey key;
};

constexpr std::array<Sequence, 9> sequences = {{
    {"[D", NamedKey::left},
    {"OD", NamedKey::left},
    {"[C", NamedKey::right},
    {"OC", NamedKey::right},
    {"[H", NamedKey::home},
    {"OH", NamedKey::home},
    {"[1~", NamedKey::home},
    {"[7~", NamedKey::home},
    {"[23~", NamedKey::f11},
}};

constexpr char delete_key = '\x7f', backspace_key = '\b', enter_key = '\r';

// The length of a control sequence after ESC [ or ESC O: up to and with its final byte.
std::size_t sequence_length(std::string_view rest) {
  if (rest.size() < 2) return rest.size();
  if (rest[0] == 'O') return 2;
  // The search starts after '[', which itself lies in the range of final bytes. For "[23~x" it
  // stops at index 3 and gives 4; with no final byte the whole rest counts.
  std::size_t n = 1;
  while (n < rest.size() && (rest[n] < 0x40 || rest[n] > 0x7e)) ++n;
  return n < rest.size() ? n + 1 : n;
}

// No key's sequence is longer: a longer unfinished one is no key's, and is not waited for.
constexpr std::size_t longest_sequence = 16;

bool parameter_or_intermediate(char c) {
  return c >= 0x20 && c <= 0x3f;
}

// The length of `bytes` without an escape sequence cut short at its end.
std::size_t finished_length(std::string_view bytes) {
  const std::size_t last = bytes.rfind(escape);
  if (last == std::string_view::npos || bytes.size() - last > longest_sequence) return bytes.size();
  const std::string_view rest = bytes.substr(last + 1);
  const bool unfinished =
      rest.empty() || rest == "O" ||
      (rest.front() == '[' && std::all_of(rest.begin() + 1, rest.end(), parameter_or_intermediate));
  // For "a", ESC, "[1" this gives 1: the "a" goes through and three bytes wait.
  return unfinished ? last : bytes.size();
}

}  // namespace

std::vector<Key> keys_of(std::string_view bytes) {
  std::vector<Key> keys;
  while (!bytes.empty()) {
    const char c = bytes.front();
    bytes.remove_prefix(1);
    if (c == delete_key || c == backspace_key) {
      keys.push_back({0, NamedKey::backspace});
      continue;
    }
    if (c != escape) {
      keys.push_back({static_cast<unsigned char>(c)});
      continue;
    }
    // Alt sends ESC before the key.
    if (!bytes.empty() && bytes.front() == enter_key) {
      keys.push_back({0, NamedKey::alt_enter});
      bytes.remove_prefix(1);
      continue;
    }
    // Only the ESC has been removed here, so ESC followed by "a" gives the Esc key and then "a".
    if (bytes.empty() || (bytes.front() != '[' && bytes.front() != 'O')) {
      keys.push_back({0, NamedKey::escape});
      continue;
    }
    const std::size_t length = sequence_length(bytes);
    // The whole sequence must match: "[1;5D" has length 5 and gives no key, though it ends as left
    // does.
    for (const Sequence& s : sequences)
      if (bytes.substr(0, length) == s.bytes) keys.push_back({0, s.key});
    bytes.remove_prefix(length);
  }
  return keys;
}

std::vector<Key> KeyReader::take(std::string_view bytes, Clock::time_point now) {
  return take(bytes, now, now);
}

std::vector<Key> KeyReader::take(std::string_view bytes, Clock::time_point came,
                                 Clock::time_point now) {
  // A call without bytes leaves the time alone; otherwise frequent polling would put off the end
  // of the wait for ever.
  if (!bytes.empty()) last_came_ = came;
  held_ += bytes;
  const bool waited_enough = now >= last_came_ + escape_wait;
  const std::size_t finished = waited_enough ? held_.size() : finished_length(held_);
  std::vector<Key> keys = keys_of(std::string_view(held_).substr(0, finished));
  held_.erase(0, finished);
  return keys;
}

std::optional<KeyReader::Clock::time_point> KeyReader::held_until() const {
  if (held_.empty()) return std::nullopt;
  return last_came_ + escape_wait;
}

}  // namespace intro
