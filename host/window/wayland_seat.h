#pragma once

namespace intro {

// Whether SDL will try Wayland first here: asked for by SDL_VIDEODRIVER, or, with no choice
// made, the only desktop in sight (Debian's SDL takes X11 when DISPLAY is set as well).
bool sdl_tries_wayland();

// Whether the Wayland compositor that WAYLAND_DISPLAY names offers a seat (a keyboard or a
// pointer). Debian's SDL 2.26 crashes starting on one without, such as weston's headless
// backend. True when there is no compositor to ask: SDL then says what is wrong itself.
bool wayland_offers_a_seat();

}  // namespace intro
