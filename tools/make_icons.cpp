// Renders the program's icons from its own title screen, for the hicolor icon theme:
//   make_icons FOLDER   writes FOLDER/NxN/apps/intro.png for each size the theme uses.
// The icon is the middle of the title pause's screen, square as the screen is shown (each
// screen pixel 1.2 times as tall as wide), each icon pixel the screen pixel at its centre.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <vector>

#include "display/exit_status.h"
#include "display/frame.h"
#include "host/headless/displays_at.h"
#include "host/output/png_writer.h"

namespace intro {
namespace {

constexpr int icon_sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr double title_pause_s = 3.0;
constexpr Cycles noon = Cycles{43200} * timer_hz;  // any start gives the same title
// The part of the screen the icon shows: the title's three lines, its 1.2-tall pixels made square.
constexpr Rect crop{40, 0, 240, 200};
static_assert(crop.right() <= GraphicsScreen::width && crop.bottom() <= GraphicsScreen::height);

std::vector<std::uint8_t> icon_pixels(const Frame& screen, int size) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(size * size));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      pixels.push_back(screen.at(crop.x + (2 * x + 1) * crop.width / (2 * size),
                                 crop.y + (2 * y + 1) * crop.height / (2 * size)));
  return pixels;
}

void write_icons(const std::filesystem::path& folder) {
  ShowSettings settings;
  settings.start_of_day = noon;
  const ShownDisplays shown = displays_at(settings, {cycles_of_seconds(title_pause_s)});
  const Frame screen = render_frame(shown.displays.at(0));
  for (const int size : icon_sizes) {
    const auto dir = folder / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::filesystem::create_directories(dir);
    const auto png = png_of({size, size}, icon_pixels(screen, size));
    std::ofstream file(dir / "intro.png", std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!file.flush()) throw std::runtime_error("cannot write " + (dir / "intro.png").string());
  }
}

}  // namespace
}  // namespace intro

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_icons FOLDER\n", stderr);
    return intro::exit_usage;
  }
  try {
    intro::write_icons(argv[1]);
    return intro::exit_success;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_icons: %s\n", error.what());
    return intro::exit_failure;
  }
}
