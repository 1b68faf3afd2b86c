#include "host/terminal/kitty_image.h"

#include <zlib.h>

#include <stdexcept>
#include <vector>

#include "display/palette.h"
#include "host/terminal/base64.h"

namespace intro {

namespace {

// The protocol takes at most this many base64 characters in one escape sequence.
constexpr std::size_t chunk_chars = 4096;
// Fast compression: the picture is flat colour, and a frame must stay cheap to make.
constexpr int compression_level = 1;
constexpr std::string_view begin_command = "\x1b_G";
constexpr std::string_view end_command = "\x1b\\";

std::vector<std::uint8_t> compressed_rgb(std::span<const std::uint8_t> indices) {
  std::vector<std::uint8_t> rgb;
  colour_bytes(indices, false, rgb);
  uLongf length = compressBound(static_cast<uLong>(rgb.size()));
  std::vector<std::uint8_t> packed(length);
  if (compress2(packed.data(), &length, rgb.data(), static_cast<uLong>(rgb.size()),
                compression_level) != Z_OK)
    throw std::runtime_error("zlib could not compress an image");
  packed.resize(length);
  return packed;
}

// The command `keys` with the image's data, in as many chunks as the protocol needs; the chunks
// after the first carry `again`, since kitty takes a chunk without an action for a transmission.
std::string command_with_data(const std::string& keys, std::string_view again,
                              std::span<const std::uint8_t> indices) {
  const std::string data = base64(compressed_rgb(indices));
  std::string out;
  for (std::size_t at = 0; at < data.size() || at == 0; at += chunk_chars) {
    const bool last = at + chunk_chars >= data.size();
    out += begin_command;
    out += at == 0 ? keys : again;
    out += ',';
    out += last ? "m=0;" : "m=1;";
    out.append(data, at, chunk_chars);
    out += end_command;
  }
  return out;
}

std::string n(int value) {
  return std::to_string(value);
}

}  // namespace

std::string kitty_image(std::uint32_t id, std::span<const std::uint8_t> indices, Size size,
                        Size cells) {
  const std::string i = std::to_string(id);
  std::string out(begin_command);
  out += "a=d,d=I,q=2,i=" + i;
  out += end_command;
  return out + command_with_data("a=T,f=24,o=z,q=2,C=1,i=" + i + ",s=" + n(size.width) +
                                     ",v=" + n(size.height) + ",c=" + n(cells.width) +
                                     ",r=" + n(cells.height),
                                 "q=2", indices);
}

std::string kitty_patch(std::uint32_t id, std::span<const std::uint8_t> indices, Rect area) {
  const std::string edit = "a=f,r=1,q=2,i=" + std::to_string(id);
  return command_with_data(edit + ",f=24,o=z,x=" + n(area.x) + ",y=" + n(area.y) +
                               ",s=" + n(area.width) + ",v=" + n(area.height),
                           edit, indices);
}

}  // namespace intro
