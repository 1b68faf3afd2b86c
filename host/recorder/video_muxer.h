#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/recorder/encoded_video.h"
#include "host/recorder/video_codec.h"

namespace intro {

// Puts a video's packets, in order, into `codec`'s container, in memory: its length, its index
// and every frame's duration, the last one's too, before or beside the frames, so that any reader
// from a file or a pipe has them (MP4 with its index at the front; Matroska and WebM written
// here, since libavformat leaves the last frame's duration out). The recorder holds the whole
// video before it writes, so a pipe gets the same bytes as a file. The MP4 goes through the MP4
// writer module at `mp4_writer` (empty: the one beside this code); see mp4_file for its failures.
std::vector<std::uint8_t> mux_video(const VideoCodec& codec, const VideoStream& stream,
                                    const std::vector<EncodedFrame>& frames,
                                    const std::string& name, const std::string& mp4_writer = {});

}  // namespace intro
