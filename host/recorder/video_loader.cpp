/*
 * Finds the video plugin from the program's own path, checks its interface before looking up its
 * entries, and keeps the outcome for the rest of the process. A failed load throws nothing by
 * itself: its reason is kept as text, which recording then throws and the library listing reports.
 * Recording packs the settings into a plain C request, turns the plugin's status back into
 * exceptions, and copies the bytes out before the plugin releases them.
 */
#include "host/recorder/video_loader.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "host/recorder/plugin_library.h"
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
  // readlink writes no terminating zero, so the string below is built from the length it returns.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0)
    throw std::runtime_error(std::string("cannot find the program's folder: ") +
                             std::strerror(errno));
  const std::string program(path, static_cast<std::size_t>(length));
  // The slash is kept: /opt/show/bin/intro gives /opt/show/bin/ with the plugin's relative path
  // after it.
  return program.substr(0, program.rfind('/') + 1) + INTRO_VIDEO_PLUGIN;
}

Loaded load() {
  Loaded loaded;
  try {
    const std::string path = plugin_path();
    void* library = open_plugin(path);
    check_interface(library, "intro_video_interface", INTRO_VIDEO_INTERFACE, path);
    loaded.plugin.record = entry_of<IntroVideoRecord>(library, "intro_video_record", path);
    loaded.plugin.release = entry_of<IntroVideoRelease>(library, "intro_video_release", path);
    loaded.plugin.libraries = entry_of<IntroVideoLibraries>(library, "intro_video_libraries", path);
  } catch (const std::runtime_error& error) {
    // When a later entry is missing, those already found are cleared too, so a non-null record
    // means that all three are there.
    loaded.plugin = {};
    loaded.problem = error.what();
  }
  return loaded;
}

const Loaded& plugin() {
  // Loaded once even when several threads ask together; a failure is kept as well, so later calls
  // do not try again.
  static const Loaded loaded = load();
  return loaded;
}

}  // namespace

std::vector<std::uint8_t> record_video(const ShowSettings& settings, const VideoSettings& video) {
  const Loaded& loaded = plugin();
  if (!loaded.plugin.record) throw std::runtime_error("cannot record video: " + loaded.problem);
  // It captures nothing, so that the + below can turn it into a plain function pointer; the
  // settings travel as the context instead.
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
  // Its destructor runs after the return value has copied the bytes, and also when that copy
  // throws.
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
