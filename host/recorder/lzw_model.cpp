#include "host/recorder/lzw_model.h"

#include <algorithm>

namespace intro {

namespace {

// giflib's largest code: on reaching it the coder starts its table again.
constexpr int largest_code = 4095;

}  // namespace

void LzwCount::start(int index_bits, std::uint8_t first) {
  // giflib codes at least 2 bits a pixel.
  alphabet_bits_ = std::max(2, index_bits);
  clear_ = 1 << alphabet_bits_;
  children_.resize(std::max(children_.size(), std::size_t{largest_code + 1} << alphabet_bits_));
  bits_ = 0;
  clear_table();
  put(clear_);
  code_ = first;
}

void LzwCount::clear_table() {
  std::fill_n(children_.begin(), std::size_t{1} << (2 * alphabet_bits_), std::uint16_t{0});
  next_ = clear_ + 2;
  width_ = alphabet_bits_ + 1;
  limit_ = 1 << width_;
}

void LzwCount::put(int code) {
  bits_ += static_cast<std::size_t>(width_);
  // giflib widens the codes after writing one, once the next code to be made needs it.
  if (next_ >= limit_ && code <= largest_code) limit_ = 1 << ++width_;
}

void LzwCount::add(int prefix, std::uint8_t pixel) {
  if (next_ >= largest_code) {
    put(clear_);
    clear_table();
    return;
  }
  children_[row(prefix) + pixel] = static_cast<std::uint16_t>(next_);
  std::fill_n(children_.begin() + static_cast<std::ptrdiff_t>(row(next_)), clear_,
              std::uint16_t{0});
  ++next_;
}

std::size_t LzwCount::finish() {
  put(code_);
  put(clear_ + 1);  // the end of the image
  const std::size_t bytes = (bits_ + 7) / 8;
  // The code size, then sub-blocks of up to 255 bytes, each after its length, and an empty one.
  return 1 + bytes + (bytes + 254) / 255 + 1;
}

std::array<std::size_t, lzw_ways> lzw_sizes(
    std::array<LzwCount, lzw_ways>& counts,
    const std::array<std::span<const std::uint8_t>, lzw_ways>& pixels,
    const std::array<int, lzw_ways>& index_bits) {
  for (std::size_t k = 0; k < lzw_ways; ++k) counts[k].start(index_bits[k], pixels[k][0]);
  // Pixel by pixel across the ways, with their strings' codes held here: the steps of one way do
  // not wait on those of another.
  std::array<int, lzw_ways> codes{};
  for (std::size_t k = 0; k < lzw_ways; ++k) codes[k] = counts[k].code();
  const std::size_t n = pixels[0].size();
  for (std::size_t i = 1; i < n; ++i)
    for (std::size_t k = 0; k < lzw_ways; ++k) {
      const std::uint8_t pixel = pixels[k][i];
      const int next = counts[k].child(codes[k], pixel);
      if (next != 0) {
        codes[k] = next;
      } else {
        counts[k].follow(codes[k]);
        counts[k].break_with(pixel);
        codes[k] = pixel;
      }
    }
  std::array<std::size_t, lzw_ways> sizes{};
  for (std::size_t k = 0; k < lzw_ways; ++k) {
    counts[k].follow(codes[k]);
    sizes[k] = counts[k].finish();
  }
  return sizes;
}

namespace {

// How many pixels from `i` on the strings that `code` begins can follow.
std::size_t reach(const LzwCount& count, int code, std::span<const std::uint8_t> pixels,
                  std::span<const std::uint8_t> free, std::uint8_t alternative, std::size_t i) {
  std::size_t k = i;
  for (; k < pixels.size(); ++k) {
    int next = count.child(code, pixels[k]);
    if (next == 0 && free[k]) next = count.child(code, alternative);
    if (next == 0) break;
    code = next;
  }
  return k - i;
}

}  // namespace

std::size_t lzw_choose(LzwCount& count, std::span<const std::uint8_t> pixels,
                       std::span<const std::uint8_t> free, std::uint8_t alternative, int index_bits,
                       std::vector<std::uint8_t>& chosen) {
  chosen.resize(pixels.size());
  // Where a pixel may begin the next string either way, the one whose strings run further.
  const auto begin_with = [&](std::size_t i) -> std::uint8_t {
    const std::uint8_t own = pixels[i];
    if (!free[i] || own == alternative) return own;
    return reach(count, own, pixels, free, alternative, i + 1) >
                   reach(count, alternative, pixels, free, alternative, i + 1)
               ? own
               : alternative;
  };
  count.start(index_bits, 0);
  chosen[0] = begin_with(0);
  count.follow(chosen[0]);
  for (std::size_t i = 1; i < pixels.size(); ++i) {
    const std::uint8_t own = pixels[i];
    int next = count.child(count.code(), own);
    std::uint8_t symbol = own;
    if (free[i] && own != alternative) {
      // Of two strings that run on, the one that runs further.
      const int other = count.child(count.code(), alternative);
      if (next == 0 || (other != 0 && reach(count, other, pixels, free, alternative, i + 1) >
                                          reach(count, next, pixels, free, alternative, i + 1))) {
        next = other;
        symbol = alternative;
      }
    }
    if (next != 0) {
      count.follow(next);
      chosen[i] = symbol;
      continue;
    }
    chosen[i] = begin_with(i);
    count.break_with(chosen[i]);
  }
  return count.finish();
}

}  // namespace intro
