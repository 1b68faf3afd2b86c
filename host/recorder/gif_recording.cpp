/*
 * Gathers one change per screen state and encodes them all once the recording is over. begin_state
 * sets the delay of the change before, keeps the pixels that differ from the last screen and
 * counts their colours, and end sets the last delay. finish belongs after end: it turns the counts
 * into the one table all encoders share, encodes the images in parallel and joins them in show
 * order.
 */
#include "host/recorder/gif_recording.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>

#include "display/frame_change.h"
#include "host/recorder/gif_writer.h"
#include "host/recorder/side_by_side.h"

namespace intro {

void GifRecording::begin_state(const Frame& frame, Cycles start) {
  // The first state's own start is never read, so its delay counts from time 0.
  if (!changes_.empty()) changes_.back().delay_cs = delay_until(start);
  PictureChange change;
  if (changes_.empty()) {
    change.rect = Rect::of(size_);
    change.after = part_of(frame, Rect::of({frame.width, frame.height}));
  } else if (frame.width != last_.width || frame.height != last_.height) {
    // Another kind of screen: the whole picture, each pixel against the one the old screen gave.
    change.rect = Rect::of(size_);
    change.after = part_of(frame, Rect::of({frame.width, frame.height}));
    change.before = part_of(last_, Rect::of({last_.width, last_.height}));
  } else {
    const Rect changed = changed_rect(last_, frame);
    change.rect = scaled_region(frame, size_, changed);
    change.after = part_of(frame, changed);
    // Must be taken before last_ is overwritten below.
    change.before = part_of(last_, changed);
  }
  // The pixels before need no counting: the states that brought them were counted already, so
  // their colours have table entries too.
  count_colours(change.after);
  // Only what changed is copied into the last frame, which is as large as the screen.
  if (change.before && change.after.frame == change.before->frame) {
    const Rect r = change.after.rect;
    for (int y = r.y; y < r.bottom(); ++y)
      std::memcpy(&last_.indices[static_cast<std::size_t>(y * frame.width + r.x)],
                  &frame.indices[static_cast<std::size_t>(y * frame.width + r.x)],
                  static_cast<std::size_t>(r.width));
  } else {
    last_ = frame;
  }
  changes_.push_back(std::move(change));
}

void GifRecording::end(Cycles end) {
  if (!changes_.empty()) changes_.back().delay_cs = delay_until(end);
}

int GifRecording::delay_until(Cycles t) {
  const long long start_cs = centiseconds_of(t);
  const long long delay = start_cs - last_start_cs_;
  // Delays are differences of rounded starts: starts at 0, 1.4 and 2.8 cs round to 0, 1 and 3 and
  // give delays of 1 and 2, which still sum to 3.
  last_start_cs_ = start_cs;
  return static_cast<int>(delay);
}

void GifRecording::count_colours(const ScreenPart& part) {
  // Flags first, so that an index counts once for an image however many pixels show it.
  std::array<bool, 256> shown{};
  for (const std::uint8_t index : part.indices) shown[index] = true;
  for (std::size_t i = 0; i < shown.size(); ++i) images_showing_[i] += shown[i];
}

int gif_encoding_threads() {
  constexpr std::size_t most = 4;
  return static_cast<int>(std::min(usable_cores(), most));
}

std::vector<std::uint8_t> GifRecording::finish(int threads) {
  const GifColours colours = gif_colours_of(images_showing_);
  // Each image is encoded apart into its own bytes, the largest first so that no thread is left
  // alone with one at the end.
  std::vector<std::size_t> order(changes_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  const auto area = [&](std::size_t i) {
    return static_cast<long long>(changes_[i].rect.width) * changes_[i].rect.height;
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return area(a) > area(b); });
  std::vector<std::vector<std::uint8_t>> images(changes_.size());
  run_side_by_side(
      order.size(), static_cast<std::size_t>(std::max(threads, 1)),
      [&] { return std::make_unique<GifImageEncoder>(size_, colours); },
      [&](std::unique_ptr<GifImageEncoder>& encoder, std::size_t k) {
        // Taken by size but stored by place in the show; each k writes its own element of a vector
        // already at full length, so threads share no output.
        encoder->encode(changes_[order[k]], images[order[k]]);
      },
      HelperCores::one_each);
  GifWriter gif(size_, colours.table, loop_, pixel_aspect_);
  for (const auto& image : images) gif.add_encoded_image(image);
  return gif.finish();
}

}  // namespace intro
