// The MP4 writer's module entries (see mp4_writer.h): an H.264 stream's frames through
// libavformat, with the index at the front, into memory; every failure becomes a status and a
// message.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/recorder/mp4_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace {

// libavformat's reason for `error`, naming the step that failed.
struct WriteFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Not a std::exception, so no handler for those takes it: intro_mp4_write turns it into
// intro_mp4_too_large, with the system's text for EFBIG as the message.
struct TooLarge {};

// Passes a result of zero or more through and turns a negative one into an exception. EFBIG is
// itself negative, so it must be picked out before the general case.
int check(int result, const char* step) {
  // The file held in memory counts against the file-size limit (ulimit -f) as the file it is for
  // would; a failure there is that file's.
  if (result == AVERROR(EFBIG)) throw TooLarge{};
  if (result >= 0) return result;
  char reason[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(result, reason, sizeof reason);
  throw WriteFailed(std::string("video encoder: ") + step + ": " + reason);
}

// A file in memory with a name that libavformat can open, even twice: faststart reads the file
// back to move its index to the front.
class MemoryFile {
 public:
  // When memfd_create fails the constructor throws, so the destructor does not run and close never
  // sees -1.
  MemoryFile() : fd_(memfd_create("intro-video", MFD_CLOEXEC)) {
    if (fd_ < 0) throw WriteFailed(std::string("video: memory file: ") + strerror(errno));
  }
  ~MemoryFile() { close(fd_); }
  // The descriptor has one owner; a copy would close it a second time, perhaps after its number
  // had gone to another file.
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // The name holds only while fd_ is open. Opening it gives libavformat a handle with a file
  // position of its own.
  std::string url() const { return "file:/proc/self/fd/" + std::to_string(fd_); }
  std::vector<std::uint8_t> bytes() const;

 private:
  int fd_;
};

// Takes the size from fstat, then loops, since pread may return less than asked. Explicit offsets
// leave the descriptor's own position out of it.
std::vector<std::uint8_t> MemoryFile::bytes() const {
  struct stat info {};
  if (fstat(fd_, &info) != 0)
    throw WriteFailed("video: memory file: " + std::string(strerror(errno)));
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got =
        pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw WriteFailed("video: memory file: " + std::string(strerror(errno)));
    done += static_cast<std::size_t>(got);
  }
  return bytes;
}

// Closes the file handle before freeing the context, because pb is a field of the context and
// avformat_free_context does not close it. A null pb, as when a step before avio_open throws, is
// accepted.
struct OutputFree {
  void operator()(AVFormatContext* context) const {
    avio_closep(&context->pb);
    avformat_free_context(context);
  }
};

struct PacketFree {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

constexpr const char* muxer = "mp4";

// The stream as libavformat takes it.
void describe(AVStream& video, const IntroMp4Stream& s) {
  // codecpar belongs to the stream, so whatever is hung on it here is freed with the output
  // context.
  AVCodecParameters& p = *video.codecpar;
  p.codec_type = AVMEDIA_TYPE_VIDEO;
  p.codec_id = AV_CODEC_ID_H264;
  p.format = s.pixels;
  p.width = s.width;
  p.height = s.height;
  p.sample_aspect_ratio = {s.aspect_num, s.aspect_den};
  p.color_space = static_cast<AVColorSpace>(s.matrix);
  p.color_range = static_cast<AVColorRange>(s.range);
  p.color_primaries = static_cast<AVColorPrimaries>(s.primaries);
  p.color_trc = static_cast<AVColorTransferCharacteristic>(s.transfer);
  p.chroma_location = static_cast<AVChromaLocation>(s.chroma);
  p.profile = s.profile;
  p.level = s.level;
  // Must come from libav's allocator, since libav frees it with the parameters. The zeroed padding
  // lies past the headers for readers that overrun the end, and extradata_size leaves it out.
  p.extradata =
      static_cast<std::uint8_t*>(av_mallocz(s.headers_size + AV_INPUT_BUFFER_PADDING_SIZE));
  if (!p.extradata) throw std::bad_alloc();
  if (s.headers_size) std::memcpy(p.extradata, s.headers, s.headers_size);
  p.extradata_size = static_cast<int>(s.headers_size);
  // Only a wish: avformat_write_header may put another time base in its place, which is why
  // write_frame rescales.
  video.time_base = {s.time_base_num, s.time_base_den};
  // Set on the stream as well as in its parameters, because libavformat refuses a header when the
  // two disagree.
  video.sample_aspect_ratio = p.sample_aspect_ratio;
  video.avg_frame_rate = {s.frame_rate_num, s.frame_rate_den};
}

void write_frame(AVFormatContext& output, AVPacket& packet, const IntroMp4Frame& frame,
                 AVRational time_base, const AVStream& video) {
  // Gives the reused packet a new buffer and resets its fields, so no flag or time of the frame
  // before remains.
  check(av_new_packet(&packet, static_cast<int>(frame.size)), "packet");
  if (frame.size) std::memcpy(packet.data, frame.bytes, frame.size);
  // Decoding order is taken to be showing order, so the frames must come in rising pts, with none
  // reordered.
  packet.pts = packet.dts = frame.pts;
  packet.duration = frame.duration;
  if (frame.key) packet.flags |= AV_PKT_FLAG_KEY;
  // From the encoder's time base to the one the muxer settled on: with 1/50 and 1/12800, pts 3
  // becomes 3 * 12800 / 50 = 768.
  av_packet_rescale_ts(&packet, time_base, video.time_base);
  packet.stream_index = video.index;
  // av_write_frame leaves the packet's buffer with the caller, so it is released before the result
  // is checked; a throw then leaves no payload behind, and the packet is empty for the next frame.
  const int written = av_write_frame(&output, &packet);
  av_packet_unref(&packet);
  check(written, muxer);
}

std::vector<std::uint8_t> mp4_of(const IntroMp4Stream& stream, const IntroMp4Frame* frames,
                                 std::size_t count) {
  // libavformat's notes are no news; its errors are.
  av_log_set_level(AV_LOG_ERROR);
  // Declared before the output context, so that it is destroyed after it and the /proc name stays
  // good for as long as libavformat may use it.
  MemoryFile file;
  const std::string url = file.url();
  AVFormatContext* raw = nullptr;
  check(avformat_alloc_output_context2(&raw, nullptr, muxer, url.c_str()), muxer);
  std::unique_ptr<AVFormatContext, OutputFree> output(raw);
  // No clock times, no random identifiers, no version strings: the same show, the same bytes.
  output->flags |= AVFMT_FLAG_BITEXACT;
  AVStream* video = avformat_new_stream(output.get(), nullptr);
  if (!video) throw std::bad_alloc();
  describe(*video, stream);
  const AVRational time_base{stream.time_base_num, stream.time_base_den};
  check(avio_open(&output->pb, url.c_str(), AVIO_FLAG_WRITE), "memory file");
  AVDictionary* options = nullptr;
  // The index at the front, so that a reader from a pipe has it before the frames.
  av_dict_set(&options, "movflags", "+faststart", 0);
  // The result is held back until the dictionary is freed, as a throw from check would skip
  // av_dict_free.
  const int header = avformat_write_header(output.get(), &options);
  av_dict_free(&options);
  check(header, muxer);
  std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
  if (!packet) throw std::bad_alloc();
  for (std::size_t i = 0; i < count; ++i)
    write_frame(*output, *packet, frames[i], time_base, *video);
  // The index can be completed only here, once the size and place of each frame are known;
  // faststart then shifts the frames to make room for it.
  check(av_write_trailer(output.get()), muxer);
  // Closes libavformat's handle before the finished file is read back through the first
  // descriptor.
  output.reset();
  return file.bytes();
}

// A message longer than the array is cut to 1023 characters and a NUL. bytes and owner stay null,
// so releasing a failed result frees nothing.
void fail(IntroMp4Result& result, IntroMp4Status status, const char* message) {
  result.status = status;
  std::snprintf(result.message, sizeof result.message, "%s", message);
}

// Unpacks libav's major << 16 | minor << 8 | micro: 3876196 gives 59, 37 and 100, hence
// "59.37.100".
std::string version_of(unsigned version) {
  return std::to_string(version >> 16) + "." + std::to_string((version >> 8) & 0xff) + "." +
         std::to_string(version & 0xff);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t intro_mp4_interface() {
  return INTRO_MP4_INTERFACE;
}

__attribute__((visibility("default"))) void intro_mp4_write(const IntroMp4Stream* stream,
                                                            const IntroMp4Frame* frames,
                                                            size_t count, IntroMp4Result* result) {
  *result = {};
  try {
    // The vector goes on the heap so that its buffer outlives this call; the caller reads it
    // through result->bytes until intro_mp4_release.
    auto bytes = std::make_unique<std::vector<std::uint8_t>>(mp4_of(*stream, frames, count));
    result->bytes = bytes->data();
    result->size = bytes->size();
    // Ownership passes last, after data() and size() are read, since release() empties the
    // pointer. Nothing after it can throw.
    result->owner = bytes.release();
    result->status = intro_mp4_done;
  } catch (const TooLarge&) {
    fail(*result, intro_mp4_too_large, std::strerror(EFBIG));
  } catch (const std::bad_alloc&) {
    fail(*result, intro_mp4_failed, "video: MP4 writer: out of memory");
  } catch (const std::exception& error) {
    fail(*result, intro_mp4_failed, error.what());
  } catch (...) {
    fail(*result, intro_mp4_failed, "video: MP4 writer: an unknown failure");
  }
}

__attribute__((visibility("default"))) void intro_mp4_release(IntroMp4Result* result) {
  // Deletes the vector inside the module that allocated it. Clearing the result afterwards makes a
  // second release a delete of null, which does nothing.
  delete static_cast<std::vector<std::uint8_t>*>(result->owner);
  *result = {};
}

__attribute__((visibility("default"))) void intro_mp4_libraries(char* text, size_t size) {
  // Building the text may allocate and throw; the fallback is a plain literal that needs no
  // std::string.
  try {
    std::snprintf(text, size, "%s",
                  ("libavcodec " + version_of(avcodec_version()) + ", libavformat " +
                   version_of(avformat_version()))
                      .c_str());
  } catch (...) {
    std::snprintf(text, size, "libav (versions unknown)");
  }
}
}
