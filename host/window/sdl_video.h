#pragma once

namespace intro {

// SDL's video subsystem, started on a desktop that shows windows and shut down whole (SDL_Quit)
// when this object goes, on every path but one (leave_to_exit). Throws HostUnavailable when SDL
// cannot start it, or finds only its stand-in drivers, which draw where nobody sees it.
class SdlVideo {
 public:
  SdlVideo();
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  // The driver SDL chose ("x11", "wayland").
  const char* driver() const { return driver_; }

  // Leaves SDL to the process's exit instead of shutting it down, for when SDL's shutting down
  // would wait forever.
  void leave_to_exit() { quit_ = false; }

 private:
  const char* driver_ = nullptr;
  bool quit_ = true;
};

}  // namespace intro
