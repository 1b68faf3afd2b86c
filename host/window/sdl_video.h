#pragma once

namespace intro {

// SDL's video subsystem, started on a desktop that shows windows and shut down whole (SDL_Quit)
// when this object goes, on every path. Throws HostUnavailable when SDL cannot start it, or finds
// only its stand-in drivers, which draw where nobody sees it.
class SdlVideo {
 public:
  SdlVideo();
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  // The driver SDL chose ("x11", "wayland").
  const char* driver() const { return driver_; }

 private:
  const char* driver_ = nullptr;
};

}  // namespace intro
