#include "host/recorder/gif_recording.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>
#include <numeric>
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

namespace {

// The cores this thread may run on, the one it runs on first.
std::vector<int> usable_cores() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return {};
  const int here = sched_getcpu();
  std::vector<int> cores;
  if (here >= 0 && CPU_ISSET(here, &allowed)) cores.push_back(here);
  for (int core = 0; core < CPU_SETSIZE; ++core)
    if (CPU_ISSET(core, &allowed) && core != here) cores.push_back(core);
  return cores;
}

// Keeps the calling thread on `core`, when it may.
void stay_on(int core) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(core, &one);
  pthread_setaffinity_np(pthread_self(), sizeof one, &one);
}

}  // namespace

int gif_encoding_threads() {
  constexpr int most = 4;
  return std::clamp(static_cast<int>(usable_cores().size()), 1, most);
}

std::vector<std::uint8_t> GifRecording::finish(int threads) {
  const GifColours colours = gif_colours_of(images_showing_);
  // Each image is encoded apart, so the threads take the next one not yet taken, each into its
  // own bytes, the largest first so that none is left alone with one at the end; the first
  // failure stops them all and is thrown here.
  std::vector<std::size_t> order(changes_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  const auto area = [&](std::size_t i) {
    return static_cast<long long>(changes_[i].rect.width) * changes_[i].rect.height;
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return area(a) > area(b); });
  std::vector<std::vector<std::uint8_t>> images(changes_.size());
  std::atomic<std::size_t> next{0};
  std::mutex failure_lock;
  std::exception_ptr failure;
  const auto work = [&] {
    try {
      GifImageEncoder encoder(size_, colours);
      for (std::size_t k = next++; k < order.size(); k = next++)
        encoder.encode(changes_[order[k]], images[order[k]]);
    } catch (...) {
      next = changes_.size();
      const std::lock_guard lock(failure_lock);
      if (!failure) failure = std::current_exception();
    }
  };
  {
    // A new thread starts on the core of the thread that made it, and the scheduler often left
    // it there for all of the few milliseconds this takes (half the runs on two cores took twice
    // as long): each helper goes to a core of its own, the first one staying with this thread.
    const std::vector<int> cores = usable_cores();
    std::vector<std::jthread> helpers;
    for (int t = 1; t < threads; ++t)
      helpers.emplace_back([&, t] {
        if (static_cast<std::size_t>(t) < cores.size()) stay_on(cores[static_cast<std::size_t>(t)]);
        work();
      });
    work();
  }
  if (failure) std::rethrow_exception(failure);
  GifWriter gif(size_, colours.table, loop_);
  for (const auto& image : images) gif.add_encoded_image(image);
  return gif.finish();
}

}  // namespace intro
