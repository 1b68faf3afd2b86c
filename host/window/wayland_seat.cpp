/*
 * Judges from the environment whether SDL would start on Wayland, and asks the compositor, over a
 * brief connection of its own, whether it announces a seat.
 */
#include "host/window/wayland_seat.h"

#include <wayland-client.h>

#include <cstdlib>
#include <string_view>

namespace intro {

namespace {

constexpr std::string_view seat_interface = "wl_seat";

bool set_and_not_empty(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

void note_global(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
  if (seat_interface == interface) *static_cast<bool*>(data) = true;
}

void ignore_removal(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registry_listener = {note_global, ignore_removal};

}  // namespace

bool sdl_tries_wayland() {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // Only the start counts: "wayland,x11" gives true, "x11,wayland" false.
  if (asked && *asked) return std::string_view(asked).starts_with("wayland");
  return set_and_not_empty("WAYLAND_DISPLAY") && !set_and_not_empty("DISPLAY");
}

bool wayland_offers_a_seat() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return true;
  bool seat = false;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, &seat);
  // The compositor announces its globals before it answers the roundtrip, so `seat` is settled
  // here; a failed roundtrip (-1) proves nothing and counts as a seat.
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return seat || !answered;
}

}  // namespace intro
