/*
 * Paints screen frames into an encoder's planes, rewriting only what changed since the frame
 * before. Each paint finds the changed region, scales that part of the frame to palette indices,
 * and turns the indices into Y'CbCr or G, B and R samples. Pixels outside the region are not
 * written, so the planes handed in must still hold the previous picture. The object remembers the
 * last frame for this, so it serves one sequence of frames, painted in order.
 */
#include "host/recorder/video_picture.h"

#include <algorithm>
#include <stdexcept>

#include "display/frame_change.h"

namespace intro {

namespace {
// Where a row of a picture's plane starts.
std::uint8_t* row_of(const PicturePlanes& picture, std::size_t plane, int y) {
  return picture.data[plane] + static_cast<std::ptrdiff_t>(y) * picture.stride[plane];
}
}  // namespace

VideoPicture::VideoPicture(Size size, AVPixelFormat format) : size_(size), format_(format) {
  if (format != AV_PIX_FMT_YUV420P && format != AV_PIX_FMT_GBRP)
    throw std::logic_error("no painter for this pixel format");
  if (size.width % 2 != 0 || size.height % 2 != 0)
    throw std::logic_error("a 4:2:0 picture's sizes are even");
  const PaletteColours& colours = palette_colours();
  // Converted once here, so that painting a pixel is only a table lookup.
  for (std::size_t i = 0; i < colours.size(); ++i) ycbcr_[i] = ycbcr_of(colours[i]);
}

// The picture's pixels that change, widened to whole chroma samples (2 x 2 pixels).
Rect VideoPicture::region_to_paint(const Frame& frame) const {
  // Before the first paint the planes hold nothing to build on, so the whole picture is painted.
  const Rect changed =
      painted_any_ ? scaled_region(frame, size_, changed_rect(last_, frame)) : Rect::of(size_);
  if (changed.empty()) return {};
  // Left and top round down to even, right and bottom up: columns 5 to 8 (right edge 9) become 4
  // to 9 (right edge 10).
  const int left = changed.x & ~1, top = changed.y & ~1;
  const int right = std::min(size_.width, (changed.right() + 1) & ~1);
  const int bottom = std::min(size_.height, (changed.bottom() + 1) & ~1);
  return {left, top, right - left, bottom - top};
}

BlockGrid VideoPicture::paint(const Frame& frame, const PicturePlanes& picture) {
  const Rect r = region_to_paint(frame);
  // Both comparisons need the previous frame, so they come before last_ is replaced.
  BlockGrid changed = changed_blocks(last_, frame, size_, block_size);
  last_ = frame;
  painted_any_ = true;
  if (r.empty()) return changed;
  scale_into(frame, size_, r, indices_);
  if (format_ == AV_PIX_FMT_YUV420P)
    paint_ycbcr(r, picture);
  else
    paint_gbr(r, picture);
  return changed;
}

void VideoPicture::paint_ycbcr(Rect r, const PicturePlanes& picture) const {
  const auto index_at = [&](int x, int y) {
    // The indices cover only the region, row after row without padding, so positions count from
    // its corner.
    return indices_[static_cast<std::size_t>((y - r.y) * r.width + (x - r.x))];
  };
  for (int y = r.y; y < r.bottom(); ++y) {
    std::uint8_t* luma = row_of(picture, 0, y);
    for (int x = r.x; x < r.right(); ++x) luma[x] = ycbcr_[index_at(x, y)].y;
  }
  // Each chroma sample is the mean of its four pixels' (the picture's sizes are even).
  constexpr int rounding = 4 * 256 / 2, shift = 10;
  // The shift divides by 4 samples times 256, and the rounding adds half of that: two samples of
  // 128 and two of 131 sum to 132608, plus 512 gives 130. Steps of two rely on the region's even
  // edges.
  for (int y = r.y; y < r.bottom(); y += 2) {
    std::uint8_t* cb = row_of(picture, 1, y / 2);
    std::uint8_t* cr = row_of(picture, 2, y / 2);
    for (int x = r.x; x < r.right(); x += 2) {
      const YCbCr& a = ycbcr_[index_at(x, y)];
      const YCbCr& b = ycbcr_[index_at(x + 1, y)];
      const YCbCr& c = ycbcr_[index_at(x, y + 1)];
      const YCbCr& d = ycbcr_[index_at(x + 1, y + 1)];
      cb[x / 2] = static_cast<std::uint8_t>(
          (a.cb_256 + b.cb_256 + c.cb_256 + d.cb_256 + rounding) >> shift);
      cr[x / 2] = static_cast<std::uint8_t>(
          (a.cr_256 + b.cr_256 + c.cr_256 + d.cr_256 + rounding) >> shift);
    }
  }
}

void VideoPicture::paint_gbr(Rect r, const PicturePlanes& picture) const {
  const PaletteColours& colours = palette_colours();
  // Read straight through, so the loops must visit the region in the order it was scaled: row by
  // row, left to right.
  const std::uint8_t* index = indices_.data();
  for (int y = r.y; y < r.bottom(); ++y) {
    std::uint8_t* g = row_of(picture, 0, y);
    std::uint8_t* b = row_of(picture, 1, y);
    std::uint8_t* red = row_of(picture, 2, y);
    for (int x = r.x; x < r.right(); ++x) {
      const Rgb8 c = colours[*index++];
      g[x] = c.g;
      b[x] = c.b;
      red[x] = c.r;
    }
  }
}

}  // namespace intro
