#pragma once
#include <string_view>

#include "display/display.h"
#include "display/show_time.h"

namespace intro {

// What a host does with the show: it watches the display while show time passes. The core calls
// it; it never changes the display.
class Presenter {
 public:
  virtual ~Presenter() = default;

  // Show time is about to move on to `until` (cycles since the show began); `display` is what the
  // viewer sees from now until then. A live host returns once its wall clock reaches `until`,
  // presenting on the way; a virtual host returns at once. May throw to stop the show.
  virtual void show_until(const Display& display, Cycles until) = 0;

  // The scene called `scene` begins at show time `at`, before it draws anything. Hosts that name
  // the scene (a player's position line) keep it; others need not care.
  virtual void scene_begins(std::string_view scene, Cycles at) { (void)scene, (void)at; }

  // The show has ended at `at`; `display` is back to the one found at start-up.
  virtual void finish(const Display& display, Cycles at) { (void)display, (void)at; }
};

}  // namespace intro
