#pragma once
#include "display/presenter.h"
#include "host/player/play_control.h"
#include "intro/show.h"

namespace intro {

// Runs the show on a live host's presenter under the viewer's control: from the control's start,
// again from wherever a seek lands (the show runs on the virtual clock up to there, so the screen
// and the clock readings are exactly the time line's), and again from the start while it loops.
// The presenter calls control.enter_stretch in show_until and control.jump_to is called for it.
void play_show(Presenter& live, PlayControl& control, const ShowSettings& settings);

}  // namespace intro
