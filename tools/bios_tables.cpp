// Build-time generator: finds the 8x8 and 8x16 fonts and the 256-colour default palette inside a
// VGA BIOS image by their content, checks entries whose values are known, and writes them as C++
// arrays. The program itself then needs no file at run time.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t glyph_count = 256;
constexpr std::size_t palette_bytes = 256 * 3;
constexpr const char* package_hint = "(Debian package 'vgabios')";

// Glyph 1 of every IBM PC font is the smiley; glyph 0 is blank. Together they mark a font's start.
constexpr std::array<std::uint8_t, 8> smiley_8x8 = {0x7e, 0x81, 0xa5, 0x81, 0xbd, 0x99, 0x81, 0x7e};
constexpr std::array<std::uint8_t, 16> smiley_8x16 = {
    0x00, 0x00, 0x7e, 0x81, 0xa5, 0x81, 0x81, 0xbd, 0x99, 0x81, 0x81, 0x7e, 0x00, 0x00, 0x00, 0x00};
// Known glyphs of the 8x8 font: 41h "A" and 94h "o with diaeresis".
constexpr std::array<std::uint8_t, 8> glyph_a_8x8 = {0x30, 0x78, 0xcc, 0xcc,
                                                     0xfc, 0xcc, 0xcc, 0x00};
constexpr std::array<std::uint8_t, 8> glyph_o_umlaut_8x8 = {0x00, 0xcc, 0x00, 0x78,
                                                            0xcc, 0xcc, 0x78, 0x00};

[[noreturn]] void fail(const std::string& message) {
  throw std::runtime_error(message);
}

Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read " + path + " " + package_hint);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool matches(std::span<const std::uint8_t> data, std::size_t at,
             std::span<const std::uint8_t> want) {
  if (at + want.size() > data.size()) return false;
  for (std::size_t i = 0; i < want.size(); ++i)
    if (data[at + i] != want[i]) return false;
  return true;
}

bool blank(std::span<const std::uint8_t> data, std::size_t at, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    if (data[at + i] != 0) return false;
  return true;
}

std::span<const std::uint8_t> find_font(const Bytes& image, std::span<const std::uint8_t> smiley,
                                        const char* name) {
  const std::size_t height = smiley.size();
  for (std::size_t at = 0; at + glyph_count * height <= image.size(); ++at) {
    if (blank(image, at, height) && matches(image, at + height, smiley))
      return std::span(image).subspan(at, glyph_count * height);
  }
  fail(std::string("the ") + name + " font was not found in the VGA BIOS image " + package_hint);
}

struct Rgb {
  int r, g, b;
};

Rgb entry(std::span<const std::uint8_t> palette, std::size_t index) {
  return {palette[index * 3], palette[index * 3 + 1], palette[index * 3 + 2]};
}

bool same(Rgb a, Rgb b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The default palette's known entries: EGA brown and white, the grey ramp from black to white,
// the blue-to-magenta hues at 32 and 35 to 37, and black at 248 to 255.
bool is_default_palette(std::span<const std::uint8_t> p) {
  for (auto v : p)
    if (v > 63) return false;
  if (!same(entry(p, 6), {42, 21, 0}) || !same(entry(p, 15), {63, 63, 63})) return false;
  if (!same(entry(p, 16), {0, 0, 0}) || !same(entry(p, 31), {63, 63, 63})) return false;
  for (std::size_t i = 17; i <= 31; ++i) {
    const Rgb c = entry(p, i);
    if (c.r != c.g || c.g != c.b || c.r <= entry(p, i - 1).r) return false;
  }
  if (!same(entry(p, 32), {0, 0, 63}) || !same(entry(p, 35), {47, 0, 63}) ||
      !same(entry(p, 36), {63, 0, 63}) || !same(entry(p, 37), {63, 0, 47}))
    return false;
  for (std::size_t i = 248; i <= 255; ++i)
    if (!same(entry(p, i), {0, 0, 0})) return false;
  return true;
}

std::span<const std::uint8_t> find_palette(const Bytes& image) {
  for (std::size_t at = 0; at + palette_bytes <= image.size(); ++at) {
    auto candidate = std::span(image).subspan(at, palette_bytes);
    if (is_default_palette(candidate)) return candidate;
  }
  fail(std::string("the 256-colour default palette was not found in the VGA BIOS image ") +
       package_hint);
}

void check_font_8x8(std::span<const std::uint8_t> font) {
  if (!matches(font, 0x41 * 8, glyph_a_8x8) || !matches(font, 0x94 * 8, glyph_o_umlaut_8x8))
    fail(std::string("the 8x8 font in the VGA BIOS image has unexpected glyphs ") + package_hint);
}

void write_array(std::ostream& out, const char* name, std::span<const std::uint8_t> data) {
  out << "const std::array<std::uint8_t, " << data.size() << "> " << name << " = {";
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i % 16 == 0) out << "\n   ";
    out << ' ' << static_cast<int>(data[i]) << ',';
  }
  out << "\n};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bios_tables VGABIOS.BIN OUTPUT.cpp\n");
    return 2;
  }
  try {
    const Bytes image = read_file(argv[1]);
    const auto font_8x8 = find_font(image, smiley_8x8, "8x8");
    check_font_8x8(font_8x8);
    const auto font_8x16 = find_font(image, smiley_8x16, "8x16");
    const auto palette = find_palette(image);

    std::ostringstream out;
    out << "// Generated from " << argv[1] << " by tools/bios_tables.cpp. Do not edit.\n"
        << "#include \"display/bios_tables.h\"\n\nnamespace intro {\n\n";
    write_array(out, "bios_font_8x8", font_8x8);
    write_array(out, "bios_font_8x16", font_8x16);
    write_array(out, "bios_palette", palette);
    out << "}  // namespace intro\n";

    const std::string temporary = std::string(argv[2]) + ".tmp";
    {
      std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
      file << out.str();
      if (!file.flush()) fail(std::string("cannot write ") + temporary);
    }
    if (std::rename(temporary.c_str(), argv[2]) != 0) fail(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bios_tables: %s\n", error.what());
    return 1;
  }
  return 0;
}
