#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/recorder/video_recording.h"

namespace intro {

// The show as a video, made by the video encoder's plugin, which is loaded the first time and
// only then: the program itself links no video library. Throws std::runtime_error "cannot record
// video: ..." when the plugin is missing or broken, OutputError when the file would be too large,
// and std::runtime_error when the encoder fails.
std::vector<std::uint8_t> record_video(const ShowSettings& settings, const VideoSettings& video);

// The plugin's video libraries ("libavcodec 59.37.100, libavformat 59.27.100"), or, when it
// cannot be loaded, "video: not installed (why)".
std::string video_encoder_libraries();

}  // namespace intro
