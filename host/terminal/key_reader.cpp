#include "host/terminal/key_reader.h"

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
  std::size_t n = 1;
  while (n < rest.size() && (rest[n] < 0x40 || rest[n] > 0x7e)) ++n;
  return n < rest.size() ? n + 1 : n;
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
    if (bytes.empty() || (bytes.front() != '[' && bytes.front() != 'O')) {
      keys.push_back({0, NamedKey::escape});
      continue;
    }
    const std::size_t length = sequence_length(bytes);
    for (const Sequence& s : sequences)
      if (bytes.substr(0, length) == s.bytes) keys.push_back({0, s.key});
    bytes.remove_prefix(length);
  }
  return keys;
}

}  // namespace intro
