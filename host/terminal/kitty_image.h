#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "display/geometry.h"

namespace intro {

// Sequences of kitty's graphics protocol for one image the terminal keeps under `id`: palette
// indices, row by row, sent as compressed 24-bit colour, with the terminal's answers turned off
// (they would arrive as keys).

// The image made anew from `indices` of `size` pixels and shown at the cursor over `cells`, the
// cursor left where it is. Whatever was kept under `id` goes.
std::string kitty_image(std::uint32_t id, std::span<const std::uint8_t> indices, Size size,
                        Size cells);

// The pixels of `area` of the image kept under `id` replaced with `indices` (area.width x
// area.height); the terminal shows the change where the image stands.
std::string kitty_patch(std::uint32_t id, std::span<const std::uint8_t> indices, Rect area);

}  // namespace intro
