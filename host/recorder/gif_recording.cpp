#include "host/recorder/gif_recording.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

#include "display/frame_change.h"
#include "host/recorder/gif_writer.h"

namespace intro {

void GifRecording::begin_state(const Frame& frame, Cycles start) {
  if (!changes_.empty()) changes_.back().delay_cs = delays_.next_until(start);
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
    change.before = part_of(last_, changed);
  }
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
  if (!changes_.empty()) changes_.back().delay_cs = delays_.next_until(end);
}

void GifRecording::count_colours(const ScreenPart& part) {
  std::array<bool, 256> shown{};
  for (const std::uint8_t index : part.indices) shown[index] = true;
  for (std::size_t i = 0; i < shown.size(); ++i) images_showing_[i] += shown[i];
}

int gif_encoding_threads() {
  constexpr int most = 4;
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  return std::clamp(CPU_COUNT(&cores), 1, most);
}

std::vector<std::uint8_t> GifRecording::finish(int threads) {
  const GifColours colours = gif_colours_of(images_showing_);
  // Each image is encoded apart, so the threads take the next one not yet taken, each into its
  // own bytes; the first failure stops them all and is thrown here.
  std::vector<std::vector<std::uint8_t>> images(changes_.size());
  std::atomic<std::size_t> next{0};
  std::mutex failure_lock;
  std::exception_ptr failure;
  const auto work = [&] {
    try {
      GifImageEncoder encoder(size_, colours);
      for (std::size_t i = next++; i < changes_.size(); i = next++)
        encoder.encode(changes_[i], images[i]);
    } catch (...) {
      next = changes_.size();
      const std::lock_guard lock(failure_lock);
      if (!failure) failure = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> helpers;
    for (int t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
  }
  if (failure) std::rethrow_exception(failure);
  GifWriter gif(size_, colours.table, loop_);
  for (const auto& image : images) gif.add_encoded_image(image);
  return gif.finish();
}

}  // namespace intro
