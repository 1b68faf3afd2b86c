#include "host/recorder/video_loader.h"

#include <dlfcn.h>
#include <elf.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "host/recorder/video_plugin.h"
#include "output/output_file.h"

namespace intro {

namespace {

struct Plugin {
  IntroVideoRecord record = nullptr;
  IntroVideoRelease release = nullptr;
  IntroVideoLibraries libraries = nullptr;
};

// The plugin, or why there is none.
struct Loaded {
  Plugin plugin;
  std::string problem;
};

// The plugin lies at a fixed place relative to the program, in the build tree as when installed;
// the program's own path, not the environment, says where.
std::string plugin_path() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0)
    throw std::runtime_error(std::string("cannot find the program's folder: ") +
                             std::strerror(errno));
  const std::string program(path, static_cast<std::size_t>(length));
  return program.substr(0, program.rfind('/') + 1) + INTRO_VIDEO_PLUGIN;
}

// The ELF headers of a library this program can load.
constexpr bool wide = sizeof(void*) == 8;
using FileHeader = std::conditional_t<wide, Elf64_Ehdr, Elf32_Ehdr>;
using ProgramHeader = std::conditional_t<wide, Elf64_Phdr, Elf32_Phdr>;
constexpr unsigned char own_class = wide ? ELFCLASS64 : ELFCLASS32;

// Whether `length` bytes from `offset` lie within a file of `size` bytes.
bool within(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
  return offset <= size && length <= size - offset;
}

// Whether everything the headers of `file` (`size` bytes) place in it lies within it: the
// program headers and each segment's bytes, and the section headers.
bool holds_its_parts(std::ifstream& file, const FileHeader& header, std::uint64_t size) {
  if (!within(header.e_phoff, std::uint64_t{header.e_phnum} * header.e_phentsize, size))
    return false;
  if (header.e_shoff != 0 &&
      !within(header.e_shoff, std::uint64_t{header.e_shnum} * header.e_shentsize, size))
    return false;
  if (header.e_phentsize != sizeof(ProgramHeader)) return true;  // dlopen refuses it
  std::vector<ProgramHeader> segments(header.e_phnum);
  file.seekg(static_cast<std::streamoff>(header.e_phoff));
  file.read(reinterpret_cast<char*>(segments.data()),
            static_cast<std::streamsize>(segments.size() * sizeof(ProgramHeader)));
  if (!file) return false;
  for (const ProgramHeader& segment : segments)
    if (!within(segment.p_offset, segment.p_filesz, size)) return false;
  return true;
}

// A library cut short (by a full disk, a copy broken off) is mapped whole all the same, and the
// first touch of a page past its end kills the program with a bus error: so the file must hold
// what its own headers place in it. Whatever else is wrong with it, dlopen tells.
void check_whole(const std::string& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return;
  const auto size = static_cast<std::uint64_t>(file.tellg());
  FileHeader header{};
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(&header), sizeof header) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != own_class)
    return;
  if (!holds_its_parts(file, header, size))
    throw std::runtime_error(path + " is cut short: its headers place parts of it past its " +
                             std::to_string(size) + " bytes");
}

template <typename Entry>
Entry entry_of(void* library, const char* name, const std::string& path) {
  void* found = dlsym(library, name);
  if (!found) throw std::runtime_error(path + " has no entry " + name);
  return reinterpret_cast<Entry>(found);
}

Loaded load() {
  Loaded loaded;
  try {
    const std::string path = plugin_path();
    check_whole(path);
    // Never unloaded: the encoders' libraries keep state for the process's life.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) throw std::runtime_error(dlerror());
    const int32_t interface =
        entry_of<IntroVideoInterface>(library, "intro_video_interface", path)();
    if (interface != INTRO_VIDEO_INTERFACE)
      throw std::runtime_error(path + " is of interface " + std::to_string(interface) +
                               ", this program takes " + std::to_string(INTRO_VIDEO_INTERFACE));
    loaded.plugin.record = entry_of<IntroVideoRecord>(library, "intro_video_record", path);
    loaded.plugin.release = entry_of<IntroVideoRelease>(library, "intro_video_release", path);
    loaded.plugin.libraries = entry_of<IntroVideoLibraries>(library, "intro_video_libraries", path);
  } catch (const std::runtime_error& error) {
    loaded.plugin = {};
    loaded.problem = error.what();
  }
  return loaded;
}

const Loaded& plugin() {
  static const Loaded loaded = load();
  return loaded;
}

}  // namespace

std::vector<std::uint8_t> record_video(const ShowSettings& settings, const VideoSettings& video) {
  const Loaded& loaded = plugin();
  if (!loaded.plugin.record) throw std::runtime_error("cannot record video: " + loaded.problem);
  const auto tell = [](const void* context, int64_t done, int64_t total) {
    static_cast<const VideoSettings*>(context)->progress(done, total);
  };
  const IntroVideoRequest request{static_cast<int32_t>(video.format),
                                  video.size.width,
                                  video.size.height,
                                  video.raw,
                                  video.fps,
                                  settings.start_of_day,
                                  settings.pixel_read_cost,
                                  video.clip.from,
                                  video.clip.to.has_value(),
                                  video.clip.to.value_or(0),
                                  video.name.c_str(),
                                  video.progress ? +tell : nullptr,
                                  &video};
  IntroVideoResult result{};
  loaded.plugin.record(&request, &result);
  if (result.status == intro_video_cannot_write) throw OutputError(result.message);
  if (result.status != intro_video_done) throw std::runtime_error(result.message);
  struct Release {
    const Plugin& plugin;
    IntroVideoResult& result;
    ~Release() { plugin.release(&result); }
  } release{loaded.plugin, result};
  return {result.bytes, result.bytes + result.size};
}

std::string video_encoder_libraries() {
  const Loaded& loaded = plugin();
  if (!loaded.plugin.libraries) return "video: not installed (" + loaded.problem + ")";
  char text[256] = {};
  loaded.plugin.libraries(text, sizeof text);
  return text;
}

}  // namespace intro
