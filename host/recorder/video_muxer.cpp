#include "host/recorder/video_muxer.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "host/output/output_file.h"
#include "host/recorder/av_check.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace intro {

namespace {

// A file in memory with a name that libavformat can open, even twice: faststart and cues_to_front
// read the file back to move its index to the front.
class MemoryFile {
 public:
  MemoryFile() : fd_(memfd_create("intro-video", MFD_CLOEXEC)) {
    if (fd_ < 0) throw std::runtime_error(std::string("video: memory file: ") + strerror(errno));
  }
  ~MemoryFile() { close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  std::string url() const { return "file:/proc/self/fd/" + std::to_string(fd_); }
  std::vector<std::uint8_t> bytes() const;

 private:
  int fd_;
};

std::vector<std::uint8_t> MemoryFile::bytes() const {
  struct stat info {};
  if (fstat(fd_, &info) != 0)
    throw std::runtime_error("video: memory file: " + std::string(strerror(errno)));
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got =
        pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw std::runtime_error("video: memory file: " + std::string(strerror(errno)));
    done += static_cast<std::size_t>(got);
  }
  return bytes;
}

struct OutputFree {
  void operator()(AVFormatContext* context) const {
    avio_closep(&context->pb);
    avformat_free_context(context);
  }
};

// How the container is laid out: its index at the front of a file, and a stream in pieces that
// each stand alone.
void set_layout(AVDictionary*& options, const VideoCodec& codec, bool stream) {
  const bool mp4 = std::string(codec.muxer) == "mp4";
  if (mp4)
    av_dict_set(&options, "movflags",
                stream ? "+frag_keyframe+empty_moov+default_base_moof" : "+faststart", 0);
  else if (!stream)
    av_dict_set(&options, "cues_to_front", "1", 0);
}

// The file held in memory counts against the file-size limit (ulimit -f) as the file it is for
// would; a failure there is that file's.
int check_written(int result, const char* muxer, const std::string& name) {
  if (result == AVERROR(EFBIG)) throw OutputError("cannot write " + name + ": " + strerror(EFBIG));
  return check_video(result, muxer);
}

}  // namespace

std::vector<std::uint8_t> mux_video(const VideoCodec& codec, const VideoStream& stream,
                                    const std::vector<Packet>& packets, bool streaming,
                                    const std::string& name) {
  MemoryFile file;
  const std::string url = file.url();
  AVFormatContext* raw = nullptr;
  check_video(avformat_alloc_output_context2(&raw, nullptr, codec.muxer, url.c_str()), codec.muxer);
  std::unique_ptr<AVFormatContext, OutputFree> output(raw);
  // No clock times, no random identifiers, no version strings: the same show, the same bytes.
  output->flags |= AVFMT_FLAG_BITEXACT;
  AVStream* video = avformat_new_stream(output.get(), nullptr);
  if (!video) throw std::bad_alloc();
  check_video(avcodec_parameters_copy(video->codecpar, stream.parameters.get()), "stream");
  video->time_base = stream.time_base;
  video->sample_aspect_ratio = stream.parameters->sample_aspect_ratio;
  video->avg_frame_rate = stream.frame_rate;
  check_video(avio_open(&output->pb, url.c_str(), AVIO_FLAG_WRITE), "memory file");
  if (streaming) output->pb->seekable = 0;
  AVDictionary* options = nullptr;
  set_layout(options, codec, streaming);
  const int header = avformat_write_header(output.get(), &options);
  av_dict_free(&options);
  check_written(header, codec.muxer, name);
  Packet copy(av_packet_alloc());
  if (!copy) throw std::bad_alloc();
  for (const Packet& packet : packets) {
    check_video(av_packet_ref(copy.get(), packet.get()), "packet");
    av_packet_rescale_ts(copy.get(), stream.time_base, video->time_base);
    copy->stream_index = video->index;
    const int written = av_write_frame(output.get(), copy.get());
    av_packet_unref(copy.get());
    check_written(written, codec.muxer, name);
  }
  check_written(av_write_trailer(output.get()), codec.muxer, name);
  output.reset();
  return file.bytes();
}

}  // namespace intro
