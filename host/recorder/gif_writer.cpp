#include "host/recorder/gif_writer.h"

#include <gif_lib.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/palette.h"

namespace intro {

namespace {

constexpr int colour_bits = 8;

[[noreturn]] void fail(int error) {
  const char* text = GifErrorString(error);
  throw std::runtime_error(std::string("GIF encoder: ") + (text ? text : "unknown error"));
}

void check(GifFileType* gif, int result) {
  if (result == GIF_ERROR) fail(gif->Error);
}

// The application extension that browsers read as "play again from the start", 0 times counted.
void put_loop_forever(GifFileType* gif) {
  static constexpr GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A',
                                                'P', 'E', '2', '.', '0'};
  static constexpr GifByteType forever[] = {1, 0, 0};  // sub-block 1: the loop count, little-endian
  check(gif, EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE));
  check(gif, EGifPutExtensionBlock(gif, sizeof application, application));
  check(gif, EGifPutExtensionBlock(gif, sizeof forever, forever));
  check(gif, EGifPutExtensionTrailer(gif));
}

}  // namespace

int GifWriter::append(GifFileType* gif, const std::uint8_t* data, int length) {
  auto& bytes = static_cast<GifWriter*>(gif->UserData)->bytes_;
  bytes.insert(bytes.end(), data, data + length);
  return length;
}

GifWriter::GifWriter(Size size, std::span<const Rgb8> colours, bool loop) {
  int error = 0;
  gif_ = EGifOpen(this, &GifWriter::append, &error);
  if (!gif_) fail(error);
  std::vector<GifColorType> table;
  for (const Rgb8 rgb : colours) table.push_back({rgb.r, rgb.g, rgb.b});
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(table.size()), table.data());
  if (!map) throw std::bad_alloc();
  // Without this the header says GIF87a, which knows no delays.
  EGifSetGifVersion(gif_, true);
  const int result = EGifPutScreenDesc(gif_, size.width, size.height, colour_bits, 0, map);
  GifFreeMapObject(map);
  check(gif_, result);
  if (loop) put_loop_forever(gif_);
}

GifWriter::~GifWriter() {
  if (gif_) EGifCloseFile(gif_, nullptr);
}

void GifWriter::add_image(Rect rect, std::span<const std::uint8_t> pixels, int delay_cs,
                          std::optional<std::uint8_t> transparent) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.DelayTime = delay_cs;
  control.TransparentColor = transparent ? *transparent : NO_TRANSPARENT_COLOR;
  std::array<GifByteType, 4> extension{};
  EGifGCBToExtension(&control, extension.data());
  check(gif_, EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extension.size()),
                               extension.data()));
  check(gif_, EGifPutImageDesc(gif_, rect.x, rect.y, rect.width, rect.height, false, nullptr));
  // The whole rectangle as one run of pixels: giflib takes any length up to what is left.
  check(gif_, EGifPutLine(gif_, const_cast<GifPixelType*>(pixels.data()),
                          static_cast<int>(pixels.size())));
}

std::vector<std::uint8_t> GifWriter::finish() {
  int error = 0;
  GifFileType* gif = gif_;
  gif_ = nullptr;
  if (EGifCloseFile(gif, &error) == GIF_ERROR) fail(error);
  return std::move(bytes_);
}

}  // namespace intro
