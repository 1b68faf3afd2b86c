/*
 * Builds one escape sequence, ended by a bell; `size` counts the file's bytes before base64, while
 * width and height are in cells.
 */
#include "host/terminal/iterm_image.h"

#include "host/terminal/base64.h"

namespace intro {

std::string iterm_image(std::span<const std::uint8_t> file, Size cells) {
  return "\x1b]1337;File=inline=1;size=" + std::to_string(file.size()) +
         ";width=" + std::to_string(cells.width) + ";height=" + std::to_string(cells.height) +
         ";preserveAspectRatio=0:" + base64(file) + "\a";
}

}  // namespace intro
