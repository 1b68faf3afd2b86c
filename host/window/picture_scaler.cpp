/*
 * Scales palette frames to the output in two passes, with the sampling worked out once for each
 * axis when the scaler is made. A draw turns the changed frame region into output pixels, scales
 * the frame rows these need across into a two-slot cache, then blends pairs of those rows
 * downwards. The cache is written during a draw, so two draws on one scaler must not overlap.
 */
#include "host/window/picture_scaler.h"

#include <algorithm>
#include <cmath>

#include "display/palette.h"

namespace intro {

namespace {

constexpr int full_weight = 256;
constexpr std::uint32_t opaque = 0xff000000u;

// `weight` 256ths of `b` and the rest of `a`, channel by channel.
std::uint32_t blend(std::uint32_t a, std::uint32_t b, int weight) {
  if (weight == 0) return a;
  const auto w = static_cast<std::uint32_t>(weight);
  const std::uint32_t keep = full_weight - w;
  // Red and blue share one multiplication: the weights add up to 256, so each channel's sum fits
  // in 16 bits and cannot spill into the other's.
  const std::uint32_t red_blue = (((a & 0xff00ffu) * keep + (b & 0xff00ffu) * w) >> 8) & 0xff00ffu;
  const std::uint32_t green = (((a & 0x00ff00u) * keep + (b & 0x00ff00u) * w) >> 8) & 0x00ff00u;
  return opaque | red_blue | green;
}

// The output pixels, counted from the picture's edge, whose taps reach frame pixels first to last.
std::pair<int, int> reach(const std::vector<Tap>& taps, int first, int last) {
  // Taps never step backwards along an axis, so the pixels reached form one run. A shrunken
  // picture can skip frame pixels, and then begin equals end.
  int begin = 0;
  while (begin < static_cast<int>(taps.size()) && taps[begin].second < first) ++begin;
  int end = begin;
  while (end < static_cast<int>(taps.size()) && taps[end].first <= last) ++end;
  return {begin, end};
}

}  // namespace

std::vector<Tap> axis_taps(int frame_px, int picture_px) {
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(picture_px, 0)));
  if (frame_px <= 0 || picture_px <= 0) return taps;
  // Rounded up: 640 frame pixels on 960 give factor 2 and 1280 enlarged. Output pixel 1 then has
  // its centre at 1.5, between enlarged pixels 1 and 2, so it mixes frame pixels 0 and 1 with
  // weight 128, while outputs 0 and 2 stay pure.
  const int factor = std::max(1, (picture_px + frame_px - 1) / frame_px);
  const int enlarged = frame_px * factor;
  for (int o = 0; o < picture_px; ++o) {
    // The output pixel's centre in the enlargement, as a linear filter samples it.
    const double centre = (o + 0.5) * enlarged / picture_px - 0.5;
    const int near = std::clamp(static_cast<int>(std::floor(centre)), 0, enlarged - 1);
    const int far = std::min(near + 1, enlarged - 1);
    Tap& tap = taps[static_cast<std::size_t>(o)];
    tap.first = near / factor;
    tap.second = far / factor;
    if (tap.first != tap.second)
      tap.weight = static_cast<int>(std::lround(std::max(centre - near, 0.0) * full_weight));
    // A neighbour that adds nothing is dropped, so that a change in it does not make reach count
    // this output pixel.
    if (tap.weight == 0) tap.second = tap.first;
  }
  return taps;
}

// The taps are sized from picture_, which therefore has to stay declared before columns_ and
// rows_.
PictureScaler::PictureScaler(Size frame, Size output)
    : frame_(frame),
      output_(output),
      picture_(letterboxed_rect(output)),
      columns_(axis_taps(frame.width, picture_.width)),
      rows_(axis_taps(frame.height, picture_.height)) {}

Rect PictureScaler::output_region(Rect region) const {
  if (region.empty()) return {};
  const auto [left, right] = reach(columns_, region.x, region.x + region.width - 1);
  const auto [top, bottom] = reach(rows_, region.y, region.y + region.height - 1);
  return {picture_.x + left, picture_.y + top, right - left, bottom - top};
}

const std::uint32_t* PictureScaler::scaled_row(const Frame& frame, int frame_y, int first_column,
                                               int columns, int slot) {
  auto& row = row_cache_[static_cast<std::size_t>(slot)];
  row.resize(static_cast<std::size_t>(columns));
  const PaletteColours& palette = palette_colours();
  const std::uint8_t* indices = frame.indices.data() + static_cast<std::size_t>(frame_y) *
                                                           static_cast<std::size_t>(frame.width);
  for (int i = 0; i < columns; ++i) {
    const Tap& tap = columns_[static_cast<std::size_t>(first_column + i)];
    row[static_cast<std::size_t>(i)] = blend(argb_of(palette[indices[tap.first]]),
                                             argb_of(palette[indices[tap.second]]), tap.weight);
  }
  cached_row_[static_cast<std::size_t>(slot)] = frame_y;
  return row.data();
}

void PictureScaler::draw(const Frame& frame, Rect region, std::uint32_t* pixels, int pitch_px) {
  const Rect out = output_region(region);
  if (out.empty()) return;
  // Cached rows are known by frame row alone, yet they hold this frame's colours starting at this
  // region's first column, so none may outlive the call.
  cached_row_ = {-1, -1};
  const int first_column = out.x - picture_.x;
  for (int y = out.y; y < out.y + out.height; ++y) {
    const Tap& tap = rows_[static_cast<std::size_t>(y - picture_.y)];
    // Output rows go down the frame, so a row wanted again is one of the last two.
    auto row_of = [&](int frame_y) -> const std::uint32_t* {
      for (int slot = 0; slot < 2; ++slot)
        if (cached_row_[static_cast<std::size_t>(slot)] == frame_y)
          return row_cache_[static_cast<std::size_t>(slot)].data();
      // The smaller row number gives way, which keeps upper's pointer valid while lower is
      // fetched: with rows 4 and 5 held, blending 5 and 6 overwrites 4.
      const int slot = cached_row_[0] < cached_row_[1] ? 0 : 1;
      return scaled_row(frame, frame_y, first_column, out.width, slot);
    };
    const std::uint32_t* upper = row_of(tap.first);
    // With no weight the second row is not scaled at all, and blend returns upper's pixel
    // unchanged.
    const std::uint32_t* lower = tap.weight ? row_of(tap.second) : upper;
    std::uint32_t* target = pixels +
                            static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch_px) +
                            static_cast<std::size_t>(out.x);
    for (int i = 0; i < out.width; ++i) target[i] = blend(upper[i], lower[i], tap.weight);
  }
}

}  // namespace intro
