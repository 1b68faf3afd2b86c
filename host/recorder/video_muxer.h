#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/recorder/video_codec.h"
#include "host/recorder/video_encoder.h"

namespace intro {

// Puts a video's packets, in order, into `codec`'s container, in memory. A file gets its index
// at the front (MP4's faststart, Matroska's cues), so that a player can start before it has it
// all; `streaming` (to a pipe, standard output) is written front to back without going back, MP4 in
// fragments. Throws std::runtime_error when libavformat fails, OutputError naming `name` when the
// file would outgrow the file-size limit.
std::vector<std::uint8_t> mux_video(const VideoCodec& codec, const VideoStream& stream,
                                    const std::vector<Packet>& packets, bool streaming,
                                    const std::string& name);

}  // namespace intro
