#include "host/recorder/video_muxer.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "host/recorder/av_check.h"
#include "host/recorder/avc_units.h"
#include "host/recorder/matroska_writer.h"
#include "output/output_file.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

namespace intro {

namespace {

// A file in memory with a name that libavformat can open, even twice: faststart reads the file
// back to move its index to the front.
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

// The file held in memory counts against the file-size limit (ulimit -f) as the file it is for
// would; a failure there is that file's.
int check_written(int result, const char* muxer, const std::string& name) {
  if (result == AVERROR(EFBIG)) throw OutputError("cannot write " + name + ": " + strerror(EFBIG));
  return check_video(result, muxer);
}

std::int64_t milliseconds_of(std::int64_t ticks, AVRational time_base) {
  return av_rescale_q(ticks, time_base, {1, 1000});
}

// Matroska's siting of a chroma sample among its pixels.
std::pair<int, int> siting_of(AVChromaLocation location) {
  switch (location) {
    case AVCHROMA_LOC_CENTER:
      return {2, 2};
    case AVCHROMA_LOC_LEFT:
      return {1, 2};
    case AVCHROMA_LOC_TOPLEFT:
      return {1, 1};
    default:
      return {0, 0};
  }
}

MatroskaTrack matroska_track(const VideoCodec& codec, const VideoStream& stream) {
  const AVCodecParameters& p = *stream.parameters;
  MatroskaTrack track;
  track.webm = std::string(codec.muxer) == "webm";
  const std::span<const std::uint8_t> headers(p.extradata,
                                              static_cast<std::size_t>(p.extradata_size));
  if (p.codec_id == AV_CODEC_ID_H264) {
    track.codec_id = "V_MPEG4/ISO/AVC";
    track.codec_private = avc_configuration(headers);
  } else if (p.codec_id == AV_CODEC_ID_VP9) {
    track.codec_id = "V_VP9";
  } else {
    throw std::logic_error("no Matroska codec name for this encoder");
  }
  track.pixels = {p.width, p.height};
  track.display = stream.display;
  const auto [horizontal, vertical] = siting_of(p.chroma_location);
  track.colour = {p.color_space,     p.color_range, p.color_trc,
                  p.color_primaries, horizontal,    vertical};
  return track;
}

std::vector<std::uint8_t> matroska_of(const VideoCodec& codec, const VideoStream& stream,
                                      const std::vector<Packet>& packets) {
  const bool h264 = stream.parameters->codec_id == AV_CODEC_ID_H264;
  std::vector<std::vector<std::uint8_t>> units;  // H.264's frames as Matroska holds them
  std::vector<MatroskaFrame> frames;
  for (const Packet& packet : packets) {
    const std::span<const std::uint8_t> data(packet->data, static_cast<std::size_t>(packet->size));
    if (h264) units.push_back(length_prefixed(data));
    const std::int64_t start = milliseconds_of(packet->pts, stream.time_base);
    const std::int64_t end = milliseconds_of(packet->pts + packet->duration, stream.time_base);
    frames.push_back({h264 ? std::span<const std::uint8_t>(units.back()) : data, start, end - start,
                      (packet->flags & AV_PKT_FLAG_KEY) != 0});
  }
  if (packets.empty()) throw std::logic_error("a video without frames");
  const AVPacket& last = *packets.back();
  const double length_ms = static_cast<double>(last.pts + last.duration) * 1000 *
                           stream.time_base.num / stream.time_base.den;
  return matroska_file(matroska_track(codec, stream), frames, length_ms);
}

}  // namespace

std::vector<std::uint8_t> mux_video(const VideoCodec& codec, const VideoStream& stream,
                                    const std::vector<Packet>& packets, const std::string& name) {
  if (std::string(codec.muxer) != "mp4") return matroska_of(codec, stream, packets);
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
  AVDictionary* options = nullptr;
  // The index at the front, so that a reader from a pipe has it before the frames.
  av_dict_set(&options, "movflags", "+faststart", 0);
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
