#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/host_settings.h"
#include "host/recorder/clipped_states.h"
#include "output/picture.h"

namespace intro {

// What a video of the show is like.
struct VideoSettings {
  RecordFormat format = RecordFormat::mp4;
  Size size = scaled_picture_size(5);
  // The screen's own pixels (`size` the raw 320 x 200), marked to show at 320 x 240: one for one
  // in lossless video, each a block of 2 x 2 in lossy video, whose colours come in 2 x 2 blocks.
  bool raw = false;
  int fps = 0;  // a constant frame rate; 0 for a frame at each state's first refresh
  Clip clip;
  std::string name;  // the file it is for, as messages name it
  // Told as frames are encoded, from any thread but never two at once; may be empty.
  std::function<void(std::int64_t done, std::int64_t total)> progress;
  std::string mp4_writer;  // the MP4 writer module's path; empty for the one beside this code
};

// The show, or a clip of it, as a video: every state the screen shows for at least one refresh,
// from that refresh on, the last one to the end. Throws std::runtime_error when the encoder fails.
std::vector<std::uint8_t> video_of_show(const ShowSettings& settings, const VideoSettings& video);

// The video libraries as loaded: "libavcodec 59.37.100, libavformat 59.27.100, x264 164, ...",
// the first two those of the MP4 writer at `mp4_writer` (empty: the one beside this code).
std::string video_libraries(const std::string& mp4_writer = {});

}  // namespace intro
