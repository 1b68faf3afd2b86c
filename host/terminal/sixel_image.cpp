/*
 * Encodes a picture of palette indices as sixel text. A first pass over the pixels gives each
 * index in use a register, and the definitions of those registers go out ahead of the pixel data.
 * The picture is then written in bands of six rows, and within a band one colour after another is
 * drawn over the same stretch, each as a run-length coded row of column bits.
 */
#include "host/terminal/sixel_image.h"

#include <array>

#include "display/palette.h"

namespace intro {

namespace {

constexpr int band_rows = 6;
constexpr int palette_size = 256;
// Runs shorter than this are cheaper as repeated characters than as a repeat introducer.
constexpr int shortest_repeat = 4;
constexpr char zero_sixel = '?';
constexpr int percent = 100;
constexpr int channel_max = 255;

// Aspect 1:1, unset bits left as they are; then raster attributes with the size.
constexpr std::string_view begin_image = "\x1bP9;1;0q\"1;1;";
constexpr std::string_view end_image = "\x1b\\";

using Registers = std::array<int, palette_size>;  // register of each index, or -1

// Marks the indices in use with 0, then numbers the marked ones in rising order: pixels using 3, 7
// and 200 get registers 0, 1 and 2.
Registers registers_of(std::span<const std::uint8_t> indices) {
  Registers registers;
  registers.fill(-1);
  for (const std::uint8_t index : indices) registers[index] = 0;
  int next = 0;
  for (int& r : registers)
    if (r == 0) r = next++;
  return registers;
}

// Sixel colour levels run from 0 to 100; adding half the divisor rounds to nearest, so 255 gives
// 100 and 128 gives 50.
int percent_of(std::uint8_t level) {
  return (level * percent + channel_max / 2) / channel_max;
}

void define_colours(const Registers& registers, std::string& out) {
  for (int index = 0; index < palette_size; ++index) {
    if (registers[static_cast<std::size_t>(index)] < 0) continue;
    const Rgb8 c = palette_rgb(static_cast<std::uint8_t>(index));
    out += '#' + std::to_string(registers[static_cast<std::size_t>(index)]) + ";2;" +
           std::to_string(percent_of(c.r)) + ';' + std::to_string(percent_of(c.g)) + ';' +
           std::to_string(percent_of(c.b));
  }
}

// Four equal sixels shrink to three characters, as in "!4~"; three would gain nothing.
void append_run(std::string& out, char sixel, int count) {
  if (count >= shortest_repeat) {
    out += '!' + std::to_string(count) + sixel;
    return;
  }
  out.append(static_cast<std::size_t>(count), sixel);
}

// One colour's sixels across one band, run-length coded, without the zeros at the end.
void append_colour_row(std::span<const std::uint8_t> bits, std::string& out) {
  std::size_t end = bits.size();
  while (end > 0 && bits[end - 1] == 0) --end;
  // Trailing zeros can go because unset bits paint nothing and the next colour or band starts
  // again from the left edge.
  std::size_t x = 0;
  while (x < end) {
    std::size_t run = x + 1;
    while (run < end && bits[run] == bits[x]) ++run;
    // Six bits span 0 to 63, so the characters run from '?' to '~'; rows 0 and 2 set give 5, which
    // is 'D'.
    append_run(out, static_cast<char>(zero_sixel + bits[x]), static_cast<int>(run - x));
    x = run;
  }
}

class BandWriter {
 public:
  BandWriter(std::span<const std::uint8_t> indices, Size size, const Registers& registers)
      : indices_(indices),
        size_(size),
        registers_(registers),
        bits_(static_cast<std::size_t>(size.width)) {}

  void write(int top, std::string& out) {
    // The last band may be short: at a height of 200 it starts at row 198 and has 2 rows.
    const int rows = std::min(band_rows, size_.height - top);
    std::array<bool, palette_size> present{};
    for (int y = top; y < top + rows; ++y)
      for (const std::uint8_t index : row(y)) present[index] = true;
    bool first = true;
    for (int index = 0; index < palette_size; ++index) {
      if (!present[static_cast<std::size_t>(index)]) continue;
      // '$' returns to the start of the same band, so it stands between colours and not before the
      // first.
      if (!first) out += '$';
      first = false;
      out += '#' + std::to_string(registers_[static_cast<std::size_t>(index)]);
      gather(static_cast<std::uint8_t>(index), top, rows);
      append_colour_row(bits_, out);
    }
  }

 private:
  std::span<const std::uint8_t> row(int y) const {
    return indices_.subspan(static_cast<std::size_t>(y) * static_cast<std::size_t>(size_.width),
                            static_cast<std::size_t>(size_.width));
  }

  void gather(std::uint8_t index, int top, int rows) {
    // The buffer is shared by all colours, so the previous one's bits must be cleared.
    std::fill(bits_.begin(), bits_.end(), 0);
    for (int r = 0; r < rows; ++r) {
      const auto pixels = row(top + r);
      const auto bit = static_cast<std::uint8_t>(1 << r);
      for (std::size_t x = 0; x < pixels.size(); ++x)
        if (pixels[x] == index) bits_[x] |= bit;
    }
  }

  std::span<const std::uint8_t> indices_;
  Size size_;
  // Held by reference: the table must outlive the writer.
  const Registers& registers_;
  std::vector<std::uint8_t> bits_;
};

}  // namespace

// `indices` must hold at least width times height entries, since rows are cut from it unchecked.
std::string sixel_image(std::span<const std::uint8_t> indices, Size size) {
  std::string out(begin_image);
  out += std::to_string(size.width) + ';' + std::to_string(size.height);
  const Registers registers = registers_of(indices);
  define_colours(registers, out);
  BandWriter bands(indices, size, registers);
  for (int top = 0; top < size.height; top += band_rows) {
    if (top > 0) out += '-';
    bands.write(top, out);
  }
  out += end_image;
  return out;
}

}  // namespace intro
