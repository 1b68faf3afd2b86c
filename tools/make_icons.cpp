// Writes the program's icons for the hicolor icon theme:
//   make_icons FOLDER NAME   writes FOLDER/NxN/apps/NAME.png for each size the theme uses.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "display/exit_status.h"
#include "host/headless/icon.h"
#include "output/png_writer.h"

namespace intro {
namespace {

constexpr int icon_sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Goes through the sizes in order and throws at the first that fails, leaving the icons already
// written in place. Size 16, for example, ends up in 16x16/apps under the folder.
void write_icons(const std::filesystem::path& folder, const std::string& name) {
  const Icons icons;
  for (const int size : icon_sizes) {
    const auto dir = folder / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    // Creates missing parent folders too and accepts existing ones, so a repeated run simply
    // overwrites the icons.
    std::filesystem::create_directories(dir);
    const auto png = png_of({size, size}, icons.pixels(size));
    const auto path = dir / (name + ".png");
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Catches a failed open as well as a failed write, since either leaves the stream in a failed
    // state.
    if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
  }
}

}  // namespace
}  // namespace intro

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: make_icons FOLDER NAME\n", stderr);
    return intro::exit_usage;
  }
  // Errors from creating folders also derive from std::exception, so they end in the same message
  // and status.
  try {
    intro::write_icons(argv[1], argv[2]);
    return intro::exit_success;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_icons: %s\n", error.what());
    return intro::exit_failure;
  }
}
