/*
 * Encodes palette indices as a PNG in memory with libpng's simplified API. The palette is
 * flattened to RGB bytes, then the same write call runs twice, first to learn the length and then
 * to fill a buffer of that length.
 */
#include "output/png_writer.h"

#include <png.h>

#include <array>
#include <stdexcept>
#include <string>

#include "display/palette.h"

namespace intro {

std::vector<std::uint8_t> png_of(Size size, std::span<const std::uint8_t> pixels) {
  constexpr int palette_size = 256;
  // Entries the palette does not fill stay black.
  std::array<std::uint8_t, 3 * palette_size> colours{};
  std::size_t at = 0;
  for (const Rgb8 rgb : palette_colours()) {
    colours[at++] = rgb.r;
    colours[at++] = rgb.g;
    colours[at++] = rgb.b;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size.width);
  image.height = static_cast<png_uint_32>(size.height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = palette_size;
  // First ask for the size, then write.
  png_alloc_size_t length = 0;
  std::vector<std::uint8_t> bytes;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) bytes.resize(length);
    // The row stride of 0 means rows packed without padding, so `pixels` must hold width x height
    // indices.
    if (!png_image_write_to_memory(&image, pass == 1 ? bytes.data() : nullptr, &length, 0,
                                   pixels.data(), 0, colours.data())) {
      const std::string message = image.message;
      png_image_free(&image);
      throw std::runtime_error("PNG encoder: " + message);
    }
  }
  // The second pass sets `length` to the bytes really written.
  bytes.resize(length);
  return bytes;
}

}  // namespace intro
