/*
 * Walks the scene table, announcing each scene before it runs; an empty callback is skipped.
 */
#include "intro/intro.h"

namespace intro {

void run_intro(Intro& intro, const std::function<void(std::string_view)>& scene_begins) {
  for (const Scene& scene : scenes) {
    if (scene_begins) scene_begins(scene.name);
    scene.run(intro);
  }
  end_program(intro.display);
}

}  // namespace intro
