/*
 * Writes MP4 files through a separate module, opened at run time when a call first names it.
 * Stream and frames are handed over as C structs that point into the caller's data; the bytes that
 * come back are copied, then released by the module that made them. A module that fails to load is
 * remembered with the reason, which mp4_file throws and mp4_writer_libraries returns as text.
 */
#include "host/recorder/mp4_loader.h"

#include <dlfcn.h>

#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>

#include "host/recorder/mp4_writer.h"
#include "host/recorder/plugin_library.h"
#include "output/output_file.h"

namespace intro {

namespace {

struct Writer {
  IntroMp4Write write = nullptr;
  IntroMp4Release release = nullptr;
  IntroMp4Libraries libraries = nullptr;
};

// The writer, or why there is none.
struct Loaded {
  Writer writer;
  std::string problem;
};

// The module lies beside the file that holds this code (the video plugin), wherever that was
// installed.
std::string own_folder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&own_folder), &info) == 0 || !info.dli_fname)
    throw std::runtime_error("cannot find the video encoder's folder");
  const std::string file = info.dli_fname;
  // The slash is kept, so a file name can follow directly. Without any slash, npos + 1 wraps to 0
  // and the folder is empty.
  return file.substr(0, file.rfind('/') + 1);
}

Loaded load(const std::string& writer) {
  Loaded loaded;
  try {
    const std::string path = writer.empty() ? own_folder() + INTRO_MP4_WRITER : writer;
    void* library = open_plugin(path);
    check_interface(library, "intro_mp4_interface", INTRO_MP4_INTERFACE, path);
    loaded.writer.write = entry_of<IntroMp4Write>(library, "intro_mp4_write", path);
    loaded.writer.release = entry_of<IntroMp4Release>(library, "intro_mp4_release", path);
    loaded.writer.libraries = entry_of<IntroMp4Libraries>(library, "intro_mp4_libraries", path);
  } catch (const std::runtime_error& error) {
    // Some entries may have been found before a later one failed; callers test a single pointer,
    // so none may stay set.
    loaded.writer = {};
    loaded.problem = error.what();
  }
  return loaded;
}

// Each module once, whichever thread asks first.
const Loaded& writer_at(const std::string& writer) {
  static std::mutex mutex;
  static std::map<std::string, Loaded> loaded;
  const std::lock_guard lock(mutex);
  auto found = loaded.find(writer);
  // A failed load is stored too and not tried again. Map entries do not move, so the reference
  // given out stays valid after the lock is released.
  if (found == loaded.end()) found = loaded.emplace(writer, load(writer)).first;
  return found->second;
}

IntroMp4Stream c_stream_of(const VideoStream& s) {
  // The fields are filled by position, so their order must follow the struct's. The headers still
  // belong to `s`.
  return {s.headers.data(),    s.headers.size(),    s.pixels,
          s.size.width,        s.size.height,       s.time_base.num,
          s.time_base.den,     s.frame_rate.num,    s.frame_rate.den,
          s.sample_aspect.num, s.sample_aspect.den, s.colour.matrix,
          s.colour.range,      s.colour.primaries,  s.colour.transfer,
          s.colour.chroma,     s.profile,           s.level};
}

}  // namespace

std::vector<std::uint8_t> mp4_file(const VideoStream& stream,
                                   const std::vector<EncodedFrame>& frames, const std::string& name,
                                   const std::string& writer) {
  const Loaded& loaded = writer_at(writer);
  if (!loaded.writer.write) throw std::runtime_error("cannot write an MP4: " + loaded.problem);
  std::vector<IntroMp4Frame> c_frames;
  c_frames.reserve(frames.size());
  for (const EncodedFrame& f : frames)
    c_frames.push_back({f.bytes.data(), f.bytes.size(), f.pts, f.duration, f.key});
  const IntroMp4Stream c_stream = c_stream_of(stream);
  IntroMp4Result result{};
  loaded.writer.write(&c_stream, c_frames.data(), c_frames.size(), &result);
  if (result.status == intro_mp4_too_large)
    throw OutputError("cannot write " + name + ": " + result.message);
  if (result.status != intro_mp4_done) throw std::runtime_error(result.message);
  // Its destructor runs after the returned vector has copied the bytes, and also if that copy
  // throws.
  struct Release {
    const Writer& writer;
    IntroMp4Result& result;
    ~Release() { writer.release(&result); }
  } release{loaded.writer, result};
  return {result.bytes, result.bytes + result.size};
}

std::string mp4_writer_libraries(const std::string& writer) {
  const Loaded& loaded = writer_at(writer);
  // A missing module is an answer here, not an error.
  if (!loaded.writer.libraries) return "MP4: not installed (" + loaded.problem + ")";
  char text[256] = {};
  loaded.writer.libraries(text, sizeof text);
  return text;
}

}  // namespace intro
