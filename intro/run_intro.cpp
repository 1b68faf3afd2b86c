#include "intro/intro.h"

namespace intro {

void run_intro(Intro& intro) {
  title_scene(intro);
  credits_scene(intro);
  logo_scene(intro);
  farewell_scene(intro);
  end_program(intro.display);
}

}  // namespace intro
