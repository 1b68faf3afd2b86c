#include "host/recorder/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>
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

// Where giflib's output goes: appended to `bytes` when there are any, else dropped.
struct Sink {
  std::vector<std::uint8_t>* bytes = nullptr;
};

int write_to_sink(GifFileType* gif, const GifByteType* data, int length) {
  auto& sink = *static_cast<Sink*>(gif->UserData);
  if (sink.bytes) sink.bytes->insert(sink.bytes->end(), data, data + length);
  return length;
}

// A giflib encoder writing into `sink`, closed on every path.
class Encoder {
 public:
  explicit Encoder(Sink& sink) {
    int error = 0;
    gif_ = EGifOpen(&sink, write_to_sink, &error);
    if (!gif_) fail(error);
  }
  ~Encoder() { EGifCloseFile(gif_, nullptr); }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  GifFileType* get() const { return gif_; }

 private:
  GifFileType* gif_;
};

// giflib's copy of a colour table; `colours` holds 2, 4, ... or 256 entries.
class ColourMap {
 public:
  explicit ColourMap(std::span<const Rgb8> colours) {
    std::array<GifColorType, 256> table{};
    for (std::size_t i = 0; i < colours.size(); ++i)
      table[i] = {colours[i].r, colours[i].g, colours[i].b};
    map_ = GifMakeMapObject(static_cast<int>(colours.size()), table.data());
    if (!map_) throw std::bad_alloc();
  }
  ~ColourMap() { GifFreeMapObject(map_); }
  ColourMap(const ColourMap&) = delete;
  ColourMap& operator=(const ColourMap&) = delete;

  const ColorMapObject* get() const { return map_; }

 private:
  ColorMapObject* map_;
};

void put_screen(GifFileType* gif, Size size, std::span<const Rgb8> colours) {
  const ColourMap map(colours);
  check(gif, EGifPutScreenDesc(gif, size.width, size.height, colour_bits, 0, map.get()));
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

// A giflib encoder whose screen's colour table has 2^index_bits entries: giflib starts the codes
// one bit wider than that table has bits, so it gives the shortest codes for such images. What
// the table holds is never read, as its header is dropped.
struct GifImageWriter::Coder {
  Coder(Size screen, int index_bits) : encoder(sink) {
    static constexpr std::array<Rgb8, 256> unread{};
    put_screen(encoder.get(), screen, std::span(unread).first(std::size_t{1} << index_bits));
  }
  Sink sink;
  Encoder encoder;
};

GifImageWriter::GifImageWriter(Size screen) : screen_(screen) {}

GifImageWriter::~GifImageWriter() = default;

void GifImageWriter::encode(const GifImage& image, std::vector<std::uint8_t>& out) {
  auto& coder = coders_.at(static_cast<std::size_t>(image.index_bits));
  if (!coder) coder = std::make_unique<Coder>(screen_, image.index_bits);
  GifFileType* gif = coder->encoder.get();
  coder->sink.bytes = &out;
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.DelayTime = image.delay_cs;
  control.TransparentColor = image.transparent ? *image.transparent : NO_TRANSPARENT_COLOR;
  std::array<GifByteType, 4> extension{};
  EGifGCBToExtension(&control, extension.data());
  check(gif, EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extension.size()),
                              extension.data()));
  const Rect r = image.rect;
  check(gif, EGifPutImageDesc(gif, r.x, r.y, r.width, r.height, false, nullptr));
  // The whole rectangle as one run of pixels: giflib takes any length up to what is left. It
  // masks the pixels to the table's bits in place, which leaves indices that fit as they are.
  check(gif, EGifPutLine(gif, const_cast<GifPixelType*>(image.pixels.data()),
                         static_cast<int>(image.pixels.size())));
  coder->sink.bytes = nullptr;  // nothing more of this image; the trailer, at the end, is dropped
}

int GifWriter::append(GifFileType* gif, const std::uint8_t* data, int length) {
  auto& bytes = static_cast<GifWriter*>(gif->UserData)->bytes_;
  bytes.insert(bytes.end(), data, data + length);
  return length;
}

namespace {
// The screen descriptor's pixel-aspect byte: 0 for square pixels, else the N whose (N + 15) / 64
// comes nearest to the pixels' width over their height.
GifByteType aspect_byte_of(double pixel_aspect) {
  if (pixel_aspect == 1) return 0;
  return static_cast<GifByteType>(std::clamp(std::lround(pixel_aspect * 64 - 15), 1L, 255L));
}
}  // namespace

GifWriter::GifWriter(Size size, std::span<const Rgb8> colours, bool loop, double pixel_aspect) {
  int error = 0;
  gif_ = EGifOpen(this, &GifWriter::append, &error);
  if (!gif_) fail(error);
  // Without this the header says GIF87a, which knows no delays.
  EGifSetGifVersion(gif_, true);
  put_screen(gif_, size, colours);
  // giflib writes the byte as 0; it follows the header, the sizes, the flags and the background.
  constexpr std::size_t aspect_at = 6 + 2 + 2 + 1 + 1;
  bytes_.at(aspect_at) = aspect_byte_of(pixel_aspect);
  if (loop) put_loop_forever(gif_);
}

GifWriter::~GifWriter() {
  if (gif_) EGifCloseFile(gif_, nullptr);
}

void GifWriter::add_encoded_image(std::span<const std::uint8_t> image) {
  // giflib writes as it goes, keeping nothing back, so the image follows what it wrote.
  bytes_.insert(bytes_.end(), image.begin(), image.end());
}

std::vector<std::uint8_t> GifWriter::finish() {
  int error = 0;
  GifFileType* gif = gif_;
  gif_ = nullptr;
  if (EGifCloseFile(gif, &error) == GIF_ERROR) fail(error);
  return std::move(bytes_);
}

}  // namespace intro
