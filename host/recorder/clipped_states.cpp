/*
 * Shifts and cuts a time line to a clip, holding back the latest state that starts by the clip's
 * start until a later call settles that it opens the clip.
 */
#include "host/recorder/clipped_states.h"

#include <algorithm>

namespace intro {

void ClippedStates::begin_state(const Frame& frame, Cycles start) {
  if (done_) return;
  if (clip_.to && start >= *clip_.to) return close_at(*clip_.to);
  if (start <= clip_.from) {
    opening_ = frame;
    holding_ = true;
    return;
  }
  release();
  inner_.begin_state(frame, start - clip_.from);
}

void ClippedStates::end(Cycles end) {
  if (!done_) close_at(clip_.to ? std::min(*clip_.to, end) : end);
}

void ClippedStates::release() {
  if (holding_) inner_.begin_state(opening_, 0);
  holding_ = false;
}

void ClippedStates::close_at(Cycles t) {
  // Without this, a clip in which no state starts would end with none passed on.
  release();
  inner_.end(t - clip_.from);
  done_ = true;
}

}  // namespace intro
