#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/recorder/encoded_video.h"

namespace intro {

// An H.264 stream's frames as an MP4 file in memory, with its index at the front, by the MP4
// writer module at `writer` (empty: the one beside this code), loaded the first time and only
// then, so that the other videos load no libav. Throws std::runtime_error "cannot write an MP4:
// ..." when the module is missing or broken, OutputError naming `name` when the file would
// outgrow the file-size limit, and std::runtime_error when libavformat fails.
std::vector<std::uint8_t> mp4_file(const VideoStream& stream,
                                   const std::vector<EncodedFrame>& frames, const std::string& name,
                                   const std::string& writer);

// The MP4 writer's libraries ("libavcodec 59.37.100, libavformat 59.27.100"), or, when it cannot
// be loaded, "MP4: not installed (why)".
std::string mp4_writer_libraries(const std::string& writer);

}  // namespace intro
