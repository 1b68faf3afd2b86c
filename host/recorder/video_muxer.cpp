/*
 * Turns coded frames into the bytes of a finished file. MP4 is handed to its own writer, and any
 * other container takes the Matroska path. That path describes the track, gives H.264 frames
 * length prefixes while VP9 frames pass unchanged, and converts times from the stream's time base
 * to whole milliseconds.
 */
#include "host/recorder/video_muxer.h"

#include <stdexcept>
#include <string>

#include "host/recorder/avc_units.h"
#include "host/recorder/matroska_writer.h"
#include "host/recorder/mp4_loader.h"

namespace intro {

namespace {

// `ticks` of `time_base` in whole milliseconds, rounded to the nearest (halves away from zero).
std::int64_t milliseconds_of(std::int64_t ticks, Ratio time_base) {
  // Multiplying before dividing keeps the fraction for the rounding: 1 tick of 1/60 s is (1000 +
  // 30) / 60 = 17 ms.
  const std::int64_t num = ticks * time_base.num * 1000, den = time_base.den;
  return (num >= 0 ? num + den / 2 : num - den / 2) / den;
}

// Matroska's siting of a chroma sample among its pixels.
std::pair<int, int> siting_of(AVChromaLocation location) {
  // In each direction 1 means level with the first pixel, 2 halfway between two, and 0
  // unspecified.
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
  MatroskaTrack track;
  track.webm = std::string(codec.muxer) == "webm";
  if (stream.coding == VideoCoding::h264) {
    track.codec_id = "V_MPEG4/ISO/AVC";
    track.codec_private = avc_configuration(stream.headers);
  } else {
    track.codec_id = "V_VP9";
  }
  track.pixels = stream.size;
  track.display = stream.display;
  const StreamColour& c = stream.colour;
  const auto [horizontal, vertical] = siting_of(c.chroma);
  track.colour = {c.matrix, c.range, c.transfer, c.primaries, horizontal, vertical};
  return track;
}

std::vector<std::uint8_t> matroska_of(const VideoCodec& codec, const VideoStream& stream,
                                      const std::vector<EncodedFrame>& packets) {
  const bool h264 = stream.coding == VideoCoding::h264;
  // The frames below only point into these bytes, so they must live until the file is made.
  // Growing the outer vector moves the inner ones without moving their bytes, so earlier spans
  // stay valid.
  std::vector<std::vector<std::uint8_t>> units;  // H.264's frames as Matroska holds them
  std::vector<MatroskaFrame> frames;
  for (const EncodedFrame& packet : packets) {
    const std::span<const std::uint8_t> data(packet.bytes);
    if (h264) units.push_back(length_prefixed(data));
    const std::int64_t start = milliseconds_of(packet.pts, stream.time_base);
    // The end is rounded like the next frame's start, so that durations leave no gaps and no error
    // adds up: 1/60 s frames start at 0, 17, 33 and 50 ms and last 17, 16 and 17.
    const std::int64_t end = milliseconds_of(packet.pts + packet.duration, stream.time_base);
    frames.push_back({h264 ? std::span<const std::uint8_t>(units.back()) : data, start, end - start,
                      packet.key});
  }
  if (packets.empty()) throw std::logic_error("a video without frames");
  const EncodedFrame& last = packets.back();
  // The length is where the last packet ends, left unrounded, so the packets must come in order of
  // time.
  const double length_ms = static_cast<double>(last.pts + last.duration) * 1000 *
                           stream.time_base.num / stream.time_base.den;
  return matroska_file(matroska_track(codec, stream), frames, length_ms);
}

}  // namespace

std::vector<std::uint8_t> mux_video(const VideoCodec& codec, const VideoStream& stream,
                                    const std::vector<EncodedFrame>& frames,
                                    const std::string& name, const std::string& mp4_writer) {
  if (std::string(codec.muxer) != "mp4") return matroska_of(codec, stream, frames);
  return mp4_file(stream, frames, name, mp4_writer);
}

}  // namespace intro
