/*
 * Measures waits by rereading the clock against start_time, which each pause overwrites with its
 * own beginning.
 */
#include "intro/pause.h"

namespace intro {

double elapsed_seconds(Intro& intro) {
  return static_cast<double>(intro.clock.seconds_since_midnight()) - intro.start_time;
}

void pause_seconds(Intro& intro, float limit) {
  intro.start_time = intro.clock.seconds_since_midnight();
  while (elapsed_seconds(intro) <= limit) {
  }
}

}  // namespace intro
