#include "host/recorder/gif_image.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "host/recorder/gif_writer.h"

namespace intro {

namespace {

// The fewest bits (at least 1) that hold every index up to `largest`.
int bits_for(int largest) {
  int bits = 1;
  while ((1 << bits) <= largest) ++bits;
  return bits;
}

int largest_of(const std::vector<std::uint8_t>& pixels) {
  return pixels.empty() ? 0 : *std::max_element(pixels.begin(), pixels.end());
}

// The smallest rectangle of `r` where the pictures `a` and `b` of `r` differ.
Rect differing_part(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                    Rect r) {
  int left = r.width, right = 0, top = r.height, bottom = 0;
  for (int y = 0; y < r.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(r.width);
    if (std::memcmp(&a[row], &b[row], static_cast<std::size_t>(r.width)) == 0) continue;
    top = std::min(top, y);
    bottom = y + 1;
    int x = 0;
    while (a[row + static_cast<std::size_t>(x)] == b[row + static_cast<std::size_t>(x)]) ++x;
    left = std::min(left, x);
    int end = r.width;
    while (a[row + static_cast<std::size_t>(end - 1)] == b[row + static_cast<std::size_t>(end - 1)])
      --end;
    right = std::max(right, end);
  }
  if (bottom == 0) return {};
  return {r.x + left, r.y + top, right - left, bottom - top};
}

// Keeps of `pixels`, the picture of `from`, only those of `to`, which lies inside it.
void crop(std::vector<std::uint8_t>& pixels, Rect from, Rect to) {
  std::uint8_t* dest = pixels.data();
  for (int y = to.y; y < to.bottom(); ++y) {
    const std::size_t at =
        static_cast<std::size_t>(y - from.y) * static_cast<std::size_t>(from.width) +
        static_cast<std::size_t>(to.x - from.x);
    std::memmove(dest, &pixels[at], static_cast<std::size_t>(to.width));
    dest += to.width;
  }
  pixels.resize(static_cast<std::size_t>(to.width) * static_cast<std::size_t>(to.height));
}

}  // namespace

void GifImageEncoder::encode(const PictureChange& change, std::vector<std::uint8_t>& out) {
  Rect rect = change.rect;
  scale_into(change.after, size_, rect, colours_.place, after_);
  if (!change.before) {
    writer_.encode({rect, after_, change.delay_cs, std::nullopt, bits_for(largest_of(after_))},
                   out);
    return;
  }
  scale_into(*change.before, size_, rect, colours_.place, before_);
  // Compared in the table's entries, where palette entries of one colour are one.
  const Rect changed = differing_part(after_, before_, rect);
  if (changed.empty()) {
    // Nothing the picture shows changed (the picture's scale drops what did): one pixel that
    // leaves the picture as it is still takes the state's time.
    static constexpr std::uint8_t unchanged[] = {0};
    writer_.encode({{0, 0, 1, 1}, unchanged, change.delay_cs, 0, 1}, out);
    return;
  }
  crop(after_, rect, changed);
  crop(before_, rect, changed);
  rect = changed;

  const std::size_t n = after_.size();
  std::array<bool, 257> shown{};  // by changed pixels; the last one stands for unchanged pixels
  int largest_shown = 0, largest_changed = 0;
  free_.resize(n);
  // Through plain pointers: a store through a byte pointer could change any vector's own.
  const std::uint8_t* after = after_.data();
  const std::uint8_t* before = before_.data();
  std::uint8_t* free = free_.data();
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t index = after[i];
    const bool differs = index != before[i];
    free[i] = !differs;
    shown[differs ? index : std::size_t{256}] = true;
    largest_shown = std::max<int>(largest_shown, index);
    largest_changed = std::max<int>(largest_changed, differs ? index : 0);
  }
  const int opaque_bits = bits_for(largest_shown);
  // The transparent index: the first that no changed pixel shows, if any.
  int clear = 0;
  while (clear < 256 && shown[static_cast<std::size_t>(clear)]) ++clear;
  if (clear == 256) {
    writer_.encode({rect, after_, change.delay_cs, std::nullopt, opaque_bits}, out);
    return;
  }
  const auto clear_index = static_cast<std::uint8_t>(clear);
  const int clear_bits = bits_for(std::max(largest_changed, clear));

  // The ways: every pixel its colour; or each span of unchanged pixels transparent unless it is
  // one run of one colour, which may join the runs beside it, the spans taken along the whole
  // image or row by row. (Every unchanged pixel transparent as a fourth way saved only 10 to 17
  // bytes over the show, for a tenth more time.)
  spans_.resize(n);
  row_spans_.resize(n);
  keep_single_runs(spans_, clear_index, 0);
  keep_single_runs(row_spans_, clear_index, static_cast<std::size_t>(rect.width));
  const std::array<std::span<const std::uint8_t>, lzw_ways> ways = {after_, spans_, row_spans_};
  const std::array<std::size_t, lzw_ways> sizes =
      lzw_sizes(counts_, ways, {opaque_bits, clear_bits, clear_bits});
  std::size_t best = 0;
  for (std::size_t k = 1; k < ways.size(); ++k)
    if (sizes[k] < sizes[best]) best = k;
  std::span<const std::uint8_t> pixels = ways[best];
  bool opaque = best == 0;
  // On small images, where a few bytes are much, following the coder's strings pixel by pixel
  // often does better still; on large ones it gained nothing for twice the time.
  if (n <= small_image_px &&
      lzw_choose(counts_[0], after_, free_, clear_index, clear_bits, chosen_) < sizes[best]) {
    pixels = chosen_;
    opaque = false;
  }
  writer_.encode({rect, pixels, change.delay_cs, opaque ? std::nullopt : std::optional(clear_index),
                  opaque ? opaque_bits : clear_bits},
                 out);
}

void GifImageEncoder::keep_single_runs(std::vector<std::uint8_t>& pixels, std::uint8_t clear,
                                       std::size_t row_px) const {
  const std::size_t n = after_.size();
  const std::uint8_t* own = after_.data();
  const std::uint8_t* free = free_.data();
  std::uint8_t* out = pixels.data();
  std::size_t i = 0, row_end = row_px == 0 ? n : row_px;
  while (i < n) {
    if (!free[i]) {
      out[i] = own[i];
      ++i;
      continue;
    }
    while (i >= row_end) row_end += row_px;
    const std::size_t limit = std::min(n, row_end);
    std::size_t end = i + 1;
    bool one_run = true;
    for (; end < limit && free[end]; ++end) one_run &= own[end] == own[i];
    if (one_run)
      std::copy(own + i, own + end, out + i);
    else
      std::fill(out + i, out + end, clear);
    i = end;
  }
}

}  // namespace intro
