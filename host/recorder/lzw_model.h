#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace intro {

// The steps giflib's LZW coder takes over one image's pixels, followed without writing a bit, to
// learn the exact size of what it would write: the code size, the sub-blocks and their terminator.
// giflib still encodes the image chosen; this only tells the ways of writing it apart.
class LzwCount {
 public:
  // Begins an image whose indices all lie below 2^index_bits with its first pixel.
  void start(int index_bits, std::uint8_t first);
  // Ends the image; gives the bytes giflib writes for it after the image descriptor.
  std::size_t finish();

  // The code of the string taken since the last code was put; that of `code`'s string and
  // `pixel`, 0 when the table has none.
  int code() const { return code_; }
  int child(int code, std::uint8_t pixel) const { return children_[row(code) + pixel]; }
  // The next pixel extends the string to `code`, which child() gave.
  void follow(int code) { code_ = code; }
  // The next pixel, `pixel`, does not extend the string: the string's code is put, and the next
  // string begins with it.
  void break_with(std::uint8_t pixel) {
    put(code_);
    add(code_, pixel);
    code_ = pixel;
  }

 private:
  std::size_t row(int code) const { return static_cast<std::size_t>(code) << alphabet_bits_; }
  void put(int code);
  void add(int prefix, std::uint8_t pixel);
  void clear_table();

  int alphabet_bits_ = 0;
  int clear_ = 0, next_ = 0, width_ = 0, limit_ = 0, code_ = 0;
  std::size_t bits_ = 0;
  std::vector<std::uint16_t> children_;  // by code and pixel; 0: none (no string's code is 0)
};

// The exact sizes of three ways of writing one image, taken side by side, each with a count of its
// own: `pixels[k]`, with indices below 2^index_bits[k]. All ways hold the same number of pixels.
constexpr std::size_t lzw_ways = 3;
std::array<std::size_t, lzw_ways> lzw_sizes(
    std::array<LzwCount, lzw_ways>& counts,
    const std::array<std::span<const std::uint8_t>, lzw_ways>& pixels,
    const std::array<int, lzw_ways>& index_bits);

// Pixels that may take either of two indices (an unchanged pixel shows the same whether it
// repeats its colour or is transparent) chosen so that the coder's strings run on: where `free`
// is set, pixel i of `chosen` is `pixels[i]` or `alternative`. Gives the size as LzwCount does.
std::size_t lzw_choose(LzwCount& count, std::span<const std::uint8_t> pixels,
                       std::span<const std::uint8_t> free, std::uint8_t alternative, int index_bits,
                       std::vector<std::uint8_t>& chosen);

}  // namespace intro
