/*
 * Turns a byte stream of terminal output back into pixels, so that it can be compared with what
 * was meant to be drawn. Sixel streams go through read_sixel_stream, which follows the cursor and
 * hands each image to read_sixels to paint on a PixelScreen. Kitty streams go through
 * KittyTerminal, which joins a command's chunks, decodes base64, inflates the data and keeps one
 * image that later commands edit or delete. The readers are stricter than a terminal: malformed
 * input they notice throws std::runtime_error instead of being skipped.
 */
#pragma once
// Readers of what the terminal host sends as images, as a terminal reads it: sixel images at the
// cursor, and kitty graphics commands with their compressed data, painted onto a screen of pixels.
#include <zlib.h>

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "display/geometry.h"
#include "display/palette.h"

namespace intro::testing {

// A terminal's pixels; `unset` where nothing was drawn.
struct PixelScreen {
  // No sixel colour read here can equal it: 0 percent becomes level 0 and 1 percent becomes level
  // 3, so levels 1 and 2 never come out.
  static constexpr Rgb8 unset{1, 2, 3};
  Size size;
  Size cell_px;
  std::vector<Rgb8> pixels;
  PixelScreen(Size cells, Size cell)
      : size{cells.width * cell.width, cells.height * cell.height},
        cell_px(cell),
        pixels(static_cast<std::size_t>(size.width * size.height), unset) {}
  // Checks only the index into the whole vector: an x equal to the width lands on the next row's
  // first pixel instead of throwing.
  Rgb8& at(int x, int y) { return pixels.at(static_cast<std::size_t>(y * size.width + x)); }
  // Drops pixels outside the screen, so an image that runs over an edge is clipped.
  void paint(int x, int y, Rgb8 c) {
    if (x >= 0 && y >= 0 && x < size.width && y < size.height) at(x, y) = c;
  }
};

// Reads an unsigned decimal and leaves `at` on the first character after it, so callers step over
// the separator themselves. From "12;5" at 0 it returns 12 and leaves `at` at 2. No digit at all
// throws.
inline int number_at(std::string_view text, std::size_t& at) {
  int n = 0;
  bool any = false;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9')
    n = n * 10 + (text[at++] - '0'), any = true;
  if (!any) throw std::runtime_error("a number expected at " + std::to_string(at));
  return n;
}

// Reads one sixel image from `text` at `at` (just past "ESC P"), painting it from pixel `origin`.
// Returns the raster attributes' size.
inline Size read_sixels(std::string_view text, std::size_t& at, Point origin, PixelScreen& screen) {
  while (at < text.size() && text[at] != 'q') ++at;  // the parameters before 'q'
  // Steps over the 'q'. If there was none, `at` is now past the end and the loop's first check
  // throws.
  ++at;
  Size declared;
  std::map<int, Rgb8> registers;
  // `x` is the column in the image and `band` the current strip of six pixel rows; both start at
  // `origin`.
  int colour = 0, x = 0, band = 0;
  for (;;) {
    if (at >= text.size()) throw std::runtime_error("a sixel image without its end");
    const char c = text[at];
    if (c == '\x1b') {
      if (text.substr(at, 2) != "\x1b\\") throw std::runtime_error("a stray ESC in sixels");
      at += 2;
      return declared;
    }
    ++at;
    // The first two numbers are read only to get past them; the third and fourth are the width and
    // height. The declared size does not limit what is painted.
    if (c == '"') {
      number_at(text, at);
      ++at;
      number_at(text, at);
      ++at;
      declared.width = number_at(text, at);
      ++at;
      declared.height = number_at(text, at);
    } else if (c == '#') {
      colour = number_at(text, at);
      // With parameters the command defines the register as well as selecting it; "#5" alone only
      // selects register 5.
      if (at < text.size() && text[at] == ';') {
        ++at;
        if (number_at(text, at) != 2) throw std::runtime_error("a colour not in RGB");
        int rgb[3];
        for (int& v : rgb) {
          ++at;
          v = number_at(text, at);
          if (v > 100) throw std::runtime_error("a percentage over 100");
        }
        // Rounds to the nearest level: 50 percent gives (12750 + 50) / 100 = 128, and 100 percent
        // gives 255.
        const auto level = [](int p) { return static_cast<std::uint8_t>((p * 255 + 50) / 100); };
        registers[colour] = {level(rgb[0]), level(rgb[1]), level(rgb[2])};
      }
    } else if (c == '$') {
      // Back to the left edge of the same band, so that another colour can be laid over it. '-'
      // also goes down a band.
      x = 0;
    } else if (c == '-') {
      x = 0;
      ++band;
    } else {
      int count = 1;
      char sixel = c;
      // A repeat: "!3~" paints the sixel '~' three times.
      if (c == '!') {
        count = number_at(text, at);
        sixel = text[at++];
      }
      if (sixel < '?' || sixel > '~') throw std::runtime_error("not a sixel character");
      // Holds for blank sixels too, and for register 0, which is selected at the start but not
      // defined.
      if (!registers.count(colour)) throw std::runtime_error("a colour used before it is defined");
      // The lowest bit is the top row. 'A' - '?' is 2, which sets only the second row; '~' gives
      // 63, all six. Clear bits leave the pixels beneath as they were.
      const int bits = sixel - '?';
      for (int i = 0; i < count; ++i, ++x)
        for (int r = 0; r < 6; ++r)
          if (bits & (1 << r))
            screen.paint(origin.x + x, origin.y + band * 6 + r, registers[colour]);
    }
  }
}

// A kitty image as the terminal keeps it.
struct KittyImage {
  Size size;
  Size cells;
  Point placed_at;  // the cell it stands at
  std::vector<Rgb8> pixels;
};

// Splits "a=T,s=320" into a to "T" and s to "320". A key given twice keeps its last value, and
// empty text gives an empty map.
inline std::map<std::string, std::string> keys_of(std::string_view control) {
  std::map<std::string, std::string> keys;
  std::size_t at = 0;
  while (at < control.size()) {
    const std::size_t comma = std::min(control.find(',', at), control.size());
    const std::string_view pair = control.substr(at, comma - at);
    const std::size_t equals = pair.find('=');
    keys[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
    at = comma + 1;
  }
  return keys;
}

inline std::vector<std::uint8_t> from_base64(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  std::uint32_t word = 0;
  int bits = 0;
  for (const char c : text) {
    if (c == '=') break;
    const std::string_view digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::size_t v = digits.find(c);
    if (v == std::string_view::npos) throw std::runtime_error("not base64");
    // Old bits fall off the top of the word, but by then they have been written out. For "TW" the
    // word is 19 * 64 + 22 = 1238 with 12 bits held; shifting right by 4 gives the byte 77, and 4
    // bits wait for the next digit.
    word = word << 6 | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<std::uint8_t>(word >> bits));
    }
  }
  return bytes;
}

inline std::vector<Rgb8> inflated_rgb(const std::vector<std::uint8_t>& packed, Size size) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(size.width * size.height * 3));
  // Goes in as the room available and comes back as the bytes written. Too much data makes
  // uncompress fail, and too little leaves `length` short, so only exactly width * height * 3
  // bytes pass.
  uLongf length = static_cast<uLongf>(rgb.size());
  if (uncompress(rgb.data(), &length, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      length != rgb.size())
    throw std::runtime_error("the data is not the image's compressed pixels");
  std::vector<Rgb8> pixels;
  for (std::size_t i = 0; i < rgb.size(); i += 3)
    pixels.push_back({rgb[i], rgb[i + 1], rgb[i + 2]});
  return pixels;
}

// What a kitty terminal makes of the graphics commands in `bytes` (other bytes: only cursor moves
// are followed), for the one image the commands name.
class KittyTerminal {
 public:
  // A command must lie whole within one call, but the cursor and a half-sent transfer carry over
  // to the next.
  void read(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      if (bytes.substr(at, 3) == "\x1b_G") {
        const std::size_t end = bytes.find("\x1b\\", at);
        if (end == std::string_view::npos) throw std::runtime_error("a command without its end");
        command(bytes.substr(at + 3, end - at - 3));
        at = end + 2;
      } else if (bytes.substr(at, 2) == "\x1b[") {
        at = cursor_move(bytes, at + 2);
      } else {
        ++at;
      }
    }
  }
  std::optional<KittyImage> image;
  // The longest data part of a single command, counted in base64 characters before decoding.
  int chunk_chars_most = 0;

 private:
  std::size_t cursor_move(std::string_view bytes, std::size_t at) {
    std::size_t p = at;
    while (p < bytes.size() && (bytes[p] == ';' || (bytes[p] >= '0' && bytes[p] <= '9'))) ++p;
    // Positions count from 1 on the wire and from 0 here: "3;5H" puts the cursor at {4, 2}. Other
    // final bytes leave it alone.
    if (p < bytes.size() && bytes[p] == 'H') {
      std::size_t q = at;
      const int row = number_at(bytes, q);
      ++q;
      cursor_ = {number_at(bytes, q) - 1, row - 1};
    }
    return p + 1;
  }

  void command(std::string_view body) {
    const std::size_t semicolon = body.find(';');
    const auto keys = keys_of(body.substr(0, semicolon));
    const std::string_view data =
        semicolon == std::string_view::npos ? std::string_view{} : body.substr(semicolon + 1);
    chunk_chars_most = std::max(chunk_chars_most, static_cast<int>(data.size()));
    if (keys.count("q") == 0 || keys.at("q") != "2") throw std::runtime_error("answers not off");
    // The first chunk's keys describe the whole transfer; later chunks add data, and their own
    // keys are only checked.
    if (!pending_) {
      pending_ = keys;
      data_.clear();
    } else if (keys.count("a") && keys.at("a") != pending_->at("a")) {
      throw std::runtime_error("a chunk of another action");
    } else if (pending_->at("a") == "f" && keys.count("a") == 0) {
      throw std::runtime_error(
          "a frame's chunk without its action: kitty takes it for a new image");
    }
    data_ += data;
    // More chunks follow, so nothing is decoded yet. A command without `m` is complete by itself.
    if (keys.count("m") && keys.at("m") == "1") return;
    act(*pending_);
    pending_.reset();
  }

  void act(const std::map<std::string, std::string>& keys) {
    const std::string action = keys.at("a");
    const auto number = [&](const char* key) { return std::stoi(keys.at(key)); };
    if (action == "d") {
      image.reset();
    } else if (action == "T") {
      // Replaces any image already held and records the cursor's cell as its place.
      const Size size{number("s"), number("v")};
      image = KittyImage{
          size, {number("c"), number("r")}, cursor_, inflated_rgb(from_base64(data_), size)};
    } else if (action == "f") {
      if (!image) throw std::runtime_error("a frame edited before its image");
      // The patch overwrites part of the kept image. In an image 4 pixels wide, an area at x 2, y
      // 1 starts at index 1 * 4 + 2 = 6.
      const Rect area{number("x"), number("y"), number("s"), number("v")};
      const std::vector<Rgb8> patch = inflated_rgb(from_base64(data_), area.size());
      for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x)
          image->pixels.at(
              static_cast<std::size_t>((area.y + y) * image->size.width + area.x + x)) =
              patch[static_cast<std::size_t>(y * area.width + x)];
    } else {
      throw std::runtime_error("an unexpected action " + action);
    }
  }

  Point cursor_;
  // Empty between transfers; otherwise the keys of the one still being received.
  std::optional<std::map<std::string, std::string>> pending_;
  std::string data_;
};

// What a sixel terminal makes of `bytes`: each image painted at the cursor's cell.
inline void read_sixel_stream(std::string_view bytes, PixelScreen& screen) {
  Point cursor;
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.substr(at, 2) == "\x1bP") {
      at += 2;
      // The cursor is in cells, so it is scaled to pixels: cell {2, 1} with cells of 10 by 20
      // starts at {20, 20}. Reading moves `at` past the image's end but leaves the cursor where it
      // was.
      read_sixels(bytes, at, {cursor.x * screen.cell_px.width, cursor.y * screen.cell_px.height},
                  screen);
    } else if (bytes.substr(at, 2) == "\x1b[") {
      std::size_t p = at + 2;
      // Requires a digit right after the bracket; a sequence such as ESC [ ? throws here, unlike
      // in KittyTerminal.
      const int row = number_at(bytes, p);
      // Two numbers are taken as row and column whatever letter ends the sequence; a single number
      // moves nothing.
      if (bytes[p] == ';') {
        ++p;
        cursor = {number_at(bytes, p) - 1, row - 1};
      }
      at = p + 1;
    } else {
      ++at;
    }
  }
}

}  // namespace intro::testing
