// The recorder's videos read back by Debian's ffprobe and ffmpeg programs: their frames' times
// against the time line, their pictures against the core's screens, their size, shape and colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "display/palette.h"
#include "host/headless/refresh_sampler.h"
#include "host/recorder/changed_blocks.h"
#include "host/recorder/side_by_side.h"
#include "host/recorder/video_codec.h"
#include "host/recorder/video_encoder.h"
#include "host/recorder/video_encoder_choice.h"
#include "host/recorder/video_muxer.h"
#include "host/recorder/video_recording.h"
#include "host/recorder/video_time_line.h"
#include "recording_moments.h"
#include "test_support.h"

namespace intro {
namespace {

using testing::Recording;

const double refresh_s = seconds_of(refresh_time(1));

// All that `command` prints on standard output; a failure when it does not exit 0.
std::string output_of(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot run " << command;
    return "";
  }
  std::string out;
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << command;
  return out;
}

// A file of the test's own, removed at the end.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::vector<std::uint8_t>& bytes, const char* extension) {
    char name[] = "/tmp/intro-video-XXXXXX";
    const int fd = mkstemp(name);
    close(fd);
    std::remove(name);
    path_ = std::string(name) + extension;
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  ~TemporaryFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// What ffprobe says of a video's stream, its length and its frames' start times and durations,
// in seconds; read from the file, or from a pipe, as a tool fed by one reads it.
struct ProbedVideo {
  std::map<std::string, std::string> stream;
  double duration_s = 0;
  std::vector<double> frame_times_s, frame_durations_s;
  // Packets may come in decoding order, each frame's start after the frames it refers to.
  double last_end_s() const {
    double end = 0;
    for (std::size_t i = 0; i < frame_times_s.size(); ++i)
      end = std::max(end, frame_times_s[i] + frame_durations_s[i]);
    return end;
  }
};

enum class Reading { from_file, from_pipe };

// The command that hands `path` to ffprobe or ffmpeg as their input.
std::string input_of(const std::string& tool, const std::string& path, Reading reading) {
  return reading == Reading::from_file ? tool + " -i '" + path + "'"
                                       : "cat '" + path + "' | " + tool + " -i -";
}

ProbedVideo probe(const std::string& path, Reading reading = Reading::from_file) {
  ProbedVideo video;
  const std::string ffprobe = "ffprobe -v error -select_streams v:0";
  std::istringstream fields(output_of(
      input_of(ffprobe, path, reading) +
      " -show_entries stream=codec_name,width,height,pix_fmt,color_range,color_space,"
      "color_primaries,color_transfer,sample_aspect_ratio,display_aspect_ratio,r_frame_rate"
      ":format=duration"
      " -of default=noprint_wrappers=1"));
  for (std::string line; std::getline(fields, line);)
    if (const auto equals = line.find('='); equals != std::string::npos)
      video.stream[line.substr(0, equals)] = line.substr(equals + 1);
  video.duration_s = std::stod(video.stream["duration"]);
  // Packets come in the frames' order: the recorder never reorders them.
  std::istringstream times(output_of(input_of(ffprobe, path, reading) +
                                     " -show_entries packet=pts_time,duration_time -of csv=p=0"));
  for (std::string line; std::getline(times, line);) {
    const auto comma = line.find(',');
    video.frame_times_s.push_back(std::stod(line.substr(0, comma)));
    const std::string duration = line.substr(comma + 1);
    video.frame_durations_s.push_back(duration == "N/A" ? 0 : std::stod(duration));
  }
  return video;
}

// How many frames ffmpeg makes of the video at a constant `fps`, as a tool that re-encodes to a
// constant rate does: one for each step the video lasts into.
std::size_t frames_at_a_rate(const std::string& path, int fps, Reading reading) {
  const std::string hashes = output_of(input_of("ffmpeg -v error", path, reading) +
                                       " -vf fps=" + std::to_string(fps) + " -f framemd5 -");
  std::size_t frames = 0;
  std::istringstream lines(hashes);
  for (std::string line; std::getline(lines, line);) frames += !line.empty() && line[0] != '#';
  return frames;
}

// How a decoder turns Y'CbCr into RGB: by the tags the video carries, or by what a player that
// reads none assumes, BT.709 in the limited range.
enum class Decode { by_tags, assuming_limited_bt709 };

// The pictures of frames `indices` (ascending) as ffmpeg decodes them, in RGB bytes.
std::vector<std::vector<std::uint8_t>> decoded_frames(const std::string& path,
                                                      const std::vector<std::size_t>& indices,
                                                      Size size, Decode decode = Decode::by_tags) {
  std::string select;
  for (const std::size_t i : indices)
    select += (select.empty() ? "" : "+") + ("eq(n\\," + std::to_string(i) + ")");
  const std::string conversion =
      decode == Decode::by_tags ? "" : ",scale=in_color_matrix=bt709:in_range=tv";
  const std::string raw =
      output_of("ffmpeg -v error -i '" + path + "' -vf 'select=" + select + conversion +
                "' -fps_mode passthrough -f rawvideo -pix_fmt rgb24 -");
  const auto bytes = static_cast<std::size_t>(3 * size.width * size.height);
  std::vector<std::vector<std::uint8_t>> frames;
  for (std::size_t at = 0; at + bytes <= raw.size(); at += bytes)
    frames.emplace_back(raw.begin() + static_cast<std::ptrdiff_t>(at),
                        raw.begin() + static_cast<std::ptrdiff_t>(at + bytes));
  EXPECT_EQ(frames.size(), indices.size()) << path;
  return frames;
}

// The state starts of a show's time line, from the clip's start, in seconds, and its end.
struct TimeLine {
  std::vector<double> starts_s;
  double end_s = 0;
};

TimeLine time_line_of(const ShowSettings& settings, Clip clip) {
  struct Starts final : ScreenStates {
    void begin_state(const Frame&, Cycles start) override {
      line.starts_s.push_back(seconds_of(start));
    }
    void end(Cycles end) override { line.end_s = seconds_of(end); }
    TimeLine line;
  } starts;
  ClippedStates clipped(starts, clip);
  RefreshSampler sampler(clipped);
  run_show(sampler, settings);
  return starts.line;
}

// The last frame that starts at or before `moment_s`.
std::size_t frame_showing(const std::vector<double>& times_s, double moment_s) {
  std::size_t i = 0;
  while (i + 1 < times_s.size() && times_s[i + 1] <= moment_s + 1e-9) ++i;
  return i;
}

// How far a decoded picture's colour is from the screen's, the largest difference in any
// channel: at every pixel of the picture scale_into makes, or, where each screen pixel is a
// `block` of whole pixels, only at the centre of each block.
int largest_difference(const std::vector<std::uint8_t>& rgb, Size size, const Frame& screen,
                       Size block = {1, 1}) {
  std::vector<std::uint8_t> want;
  scale_into(screen, size, Rect::of(size), want);
  int largest = 0;
  const auto compare = [&](int x, int y) {
    const auto at = static_cast<std::size_t>(y * size.width + x);
    const Rgb8 c = palette_rgb(want[at]);
    const int channels[] = {c.r, c.g, c.b};
    for (std::size_t i = 0; i < 3; ++i)
      largest = std::max(largest, std::abs(rgb[3 * at + i] - channels[i]));
  };
  for (int y = block.height / 2; y < size.height; y += block.height)
    for (int x = block.width / 2; x < size.width; x += block.width) compare(x, y);
  return largest;
}

// At each moment, the frame shown then, decoded by its tags and as limited BT.709 (lossless RGB
// video by its tags alone), is within `colour_error` of the core's screen at the centre of each
// screen pixel's block, `block_width` pixels wide; 0: exact at every pixel.
void expect_screens_at_moments(const std::string& path, const std::vector<double>& frame_times_s,
                               const testing::Moments& moments,
                               const std::vector<Display>& displays, Size size, int block_width,
                               int colour_error, const std::string& what) {
  std::vector<std::size_t> shown;
  for (const Cycles at : moments.at) shown.push_back(frame_showing(frame_times_s, seconds_of(at)));
  for (const Decode decode : {Decode::by_tags, Decode::assuming_limited_bt709}) {
    if (colour_error == 0 && decode != Decode::by_tags) continue;  // RGB has no range to guess
    const auto pictures = decoded_frames(path, shown, size, decode);
    ASSERT_EQ(pictures.size(), moments.at.size()) << what;
    for (std::size_t m = 0; m < pictures.size(); ++m) {
      const Frame screen = render_frame(displays[m]);
      const Size block =
          colour_error == 0 ? Size{1, 1} : Size{block_width, size.height / screen.height};
      EXPECT_LE(largest_difference(pictures[m], size, screen, block), colour_error)
          << what << ", " << moments.names[m]
          << (decode == Decode::by_tags ? ", decoded by its tags" : ", decoded as limited BT.709");
    }
  }
}

struct VideoCase {
  const char* name;
  RecordFormat format;
  int fps;
  const char* codec;        // ffprobe's name
  const char* pixels;       // ffprobe's pixel format
  int colour_error;         // the largest difference at block centres; 0: exact at every pixel
  double time_precision_s;  // of the container's clock
};

const VideoCase whole_show_cases[] = {
    {"mp4", RecordFormat::mp4, 0, "h264", "yuv420p", 4, 1e-6},
    {"webm", RecordFormat::webm, 0, "vp9", "yuv420p", 4, 0.0005},
    {"mkv, lossless", RecordFormat::mkv, 0, "h264", "gbrp", 0, 0.0005},
    {"mp4 at 60 frames a second", RecordFormat::mp4, 60, "h264", "yuv420p", 4, 1e-6},
};

const char* extension_of(RecordFormat format) {
  switch (format) {
    case RecordFormat::mp4:
      return ".mp4";
    case RecordFormat::webm:
      return ".webm";
    default:
      return ".mkv";
  }
}

// Where each frame must start: at each state's first refresh, or at the rate's steps.
std::vector<double> expected_frame_times(const TimeLine& line, int fps) {
  if (fps == 0) return line.starts_s;
  std::vector<double> times;
  for (int k = 0; static_cast<double>(k) / fps < line.end_s; ++k)
    times.push_back(static_cast<double>(k) / fps);
  return times;
}

void expect_times(const ProbedVideo& video, const std::vector<double>& want, double length_s,
                  double precision_s, const std::string& what) {
  ASSERT_EQ(video.frame_times_s.size(), want.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i)
    ASSERT_NEAR(video.frame_times_s[i], want[i], precision_s + 1e-6) << what << ", frame " << i;
  EXPECT_NEAR(video.duration_s, length_s, refresh_s) << what << ": the last state lasts to the end";
}

// Lossy video in the limited range with BT.709's tags, which players assume when they read none;
// lossless video in the palette's own RGB bytes.
void expect_colour_tags(const ProbedVideo& video, bool rgb, const std::string& what) {
  EXPECT_EQ(video.stream.at("color_range"), rgb ? "pc" : "tv") << what;
  EXPECT_EQ(video.stream.at("color_space"), rgb ? "gbr" : "bt709") << what;
  EXPECT_EQ(video.stream.at("color_primaries"), "bt709") << what;
  EXPECT_EQ(video.stream.at("color_transfer"), rgb ? "iec61966-2-1" : "bt709") << what;
}

// One test for each case, so that the runner can encode them side by side with other tests.
class EachVideo : public Recording, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(EachVideo, shows_the_cores_screens_at_their_moments_for_the_shows_length) {
  const Size size = scaled_picture_size(5);
  const TimeLine line = time_line_of(settings, {});
  const VideoCase& c = GetParam();
  VideoSettings video;
  video.mp4_writer = INTRO_MP4_WRITER_BUILT;
  video.format = c.format;
  video.fps = c.fps;
  const TemporaryFile file(video_of_show(settings, video), extension_of(c.format));
  ProbedVideo probed = probe(file.path());
  EXPECT_EQ(probed.stream["codec_name"], c.codec) << c.name;
  EXPECT_EQ(probed.stream["pix_fmt"], c.pixels) << c.name;
  EXPECT_EQ(probed.stream["width"] + "x" + probed.stream["height"], "1600x1200") << c.name;
  EXPECT_EQ(probed.stream["sample_aspect_ratio"], "1:1") << c.name;
  expect_colour_tags(probed, c.colour_error == 0, c.name);
  expect_times(probed, expected_frame_times(line, c.fps), seconds_of(length), c.time_precision_s,
               c.name);

  // Graphics pixels are blocks of 5 x 6 at this size, the text screen's of 5 x 3.
  expect_screens_at_moments(file.path(), probed.frame_times_s, moments, displays, size, 5,
                            c.colour_error, c.name);
}

void PrintTo(const VideoCase& c, std::ostream* out) {
  *out << c.name;
}

// The case's name with each run of characters a test's name cannot hold as one '_'.
std::string test_name_of(const VideoCase& c) {
  std::string name;
  for (const char* ch = c.name; *ch; ++ch) {
    if (std::isalnum(static_cast<unsigned char>(*ch)))
      name += *ch;
    else if (!name.empty() && name.back() != '_')
      name += '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(WholeShow, EachVideo, ::testing::ValuesIn(whole_show_cases),
                         [](const auto& test) { return test_name_of(test.param); });

// A tool reading from a file or from a pipe finds each video's length, and the last frame lasts
// to the end: a site that re-encodes to a constant rate keeps the farewell's pause whole.
TEST(VideoRecording, every_video_lasts_to_its_end_read_from_a_file_and_from_a_pipe) {
  const ShowSettings settings = testing::show_starting_at("12:00:00");
  const Clip clip{cycles_of_seconds(66.0), std::nullopt};
  const double length_s = seconds_of(displays_at(settings, {}).length) - 66.0;
  constexpr int fps = 10;
  for (const RecordFormat format : {RecordFormat::mp4, RecordFormat::webm, RecordFormat::mkv}) {
    VideoSettings video;
    video.mp4_writer = INTRO_MP4_WRITER_BUILT;
    video.format = format;
    video.size = raw_picture_size();
    video.raw = true;
    video.clip = clip;
    const TemporaryFile file(video_of_show(settings, video), extension_of(format));
    for (const Reading reading : {Reading::from_file, Reading::from_pipe}) {
      const std::string what = std::string(extension_of(format)) +
                               (reading == Reading::from_file ? " from a file" : " from a pipe");
      const ProbedVideo probed = probe(file.path(), reading);
      EXPECT_NEAR(probed.duration_s, length_s, refresh_s) << what;
      EXPECT_NEAR(probed.last_end_s(), length_s, 0.001) << what;
      EXPECT_EQ(frames_at_a_rate(file.path(), fps, reading), std::lround(length_s * fps)) << what;
    }
  }
}

// When the first still of a second or more begins, as ffmpeg's freezedetect finds it in the
// frames of a video at a constant rate.
double first_still_s(const std::string& path) {
  const std::string found = output_of("ffmpeg -nostats -hide_banner -i '" + path +
                                      "' -vf freezedetect=n=0.0001:d=1 -map 0:v -f null - 2>&1 | "
                                      "grep -o 'freeze_start: [0-9.]*' | head -n 1");
  return found.empty() ? -1 : std::stod(found.substr(found.find(' ') + 1));
}

// A site re-encodes what it is given with ffmpeg's defaults (which make an MP4 of a constant rate,
// the stream's own unless told another): the farewell, the show's one still of a second or more
// after the countdown, still starts when it does, and the video lasts as long.
TEST(VideoRecording, a_site_that_re_encodes_a_video_keeps_the_farewell_and_the_length) {
  const ShowSettings settings = testing::show_starting_at("12:00:00");
  const Clip clip{cycles_of_seconds(66.0), std::nullopt};
  const TimeLine line = time_line_of(settings, clip);
  const double farewell_s = line.starts_s.back();
  for (const RecordFormat format : {RecordFormat::mp4, RecordFormat::webm, RecordFormat::mkv}) {
    VideoSettings video;
    video.mp4_writer = INTRO_MP4_WRITER_BUILT;
    video.format = format;
    video.size = raw_picture_size();
    video.raw = true;
    video.clip = clip;
    const TemporaryFile file(video_of_show(settings, video), extension_of(format));
    for (const int fps : {0, 30, 60}) {
      const TemporaryFile again({}, ".mp4");
      const std::string rate = fps == 0 ? "" : " -r " + std::to_string(fps);
      output_of("ffmpeg -v error -i '" + file.path() + "'" + rate + " -y '" + again.path() + "'");
      const std::string what = std::string(extension_of(format)) + " re-encoded" +
                               (fps == 0 ? "" : " at " + std::to_string(fps) + " fps");
      // Within a frame of the new video's rate; ffmpeg may hold the last frame a frame or two
      // longer at a rate of its own.
      const ProbedVideo probed = probe(again.path());
      const std::string& rate_text = probed.stream.at("r_frame_rate");
      const double step_s = std::stod(rate_text.substr(rate_text.find('/') + 1)) /
                            std::stod(rate_text.substr(0, rate_text.find('/')));
      EXPECT_GE(probed.last_end_s(), line.end_s - step_s) << what;
      EXPECT_LE(probed.last_end_s(), line.end_s + 3 * step_s) << what;
      EXPECT_NEAR(first_still_s(again.path()), farewell_s, step_s) << what;
    }
  }
}

// The raw size keeps the screen's own pixels, one for one in lossless video and in blocks of
// 2 x 2 in lossy video, whose colours come in such blocks, and says how wide they are, so that
// players show it at 4:3. The whole show, at the moments the other videos are compared at: a
// coder's error on a block stays until the next key frame, which a clip would bring in early.
TEST_F(Recording, a_raw_video_is_the_screens_pixels_marked_to_show_at_4_to_3) {
  // The largest difference at block centres; 0: exact at every pixel.
  const std::pair<RecordFormat, int> formats[] = {
      {RecordFormat::mp4, 4}, {RecordFormat::webm, 4}, {RecordFormat::mkv, 0}};
  for (const auto& [format, colour_error] : formats) {
    const bool lossless = colour_error == 0;
    VideoSettings video;
    video.mp4_writer = INTRO_MP4_WRITER_BUILT;
    video.format = format;
    video.size = raw_picture_size();
    video.raw = true;
    const TemporaryFile file(video_of_show(settings, video), extension_of(format));
    ProbedVideo probed = probe(file.path());
    const std::string what = extension_of(format);
    const Size size = lossless ? Size{320, 200} : Size{640, 400};
    EXPECT_EQ(probed.stream["width"] + "x" + probed.stream["height"],
              std::to_string(size.width) + "x" + std::to_string(size.height))
        << what;
    EXPECT_EQ(probed.stream["sample_aspect_ratio"], "5:6") << what;
    EXPECT_EQ(probed.stream["display_aspect_ratio"], "4:3") << what;
    expect_screens_at_moments(file.path(), probed.frame_times_s, moments, displays, size, 2,
                              colour_error, what);
  }
}

// Every screen of a clip, in order.
std::vector<Frame> screens_of(const ShowSettings& settings, Clip clip) {
  struct Screens final : ScreenStates {
    void begin_state(const Frame& frame, Cycles) override { screens.push_back(frame); }
    void end(Cycles) override {}
    std::vector<Frame> screens;
  } states;
  ClippedStates clipped(states, clip);
  RefreshSampler sampler(clipped);
  run_show(sampler, settings);
  return std::move(states.screens);
}

// The largest difference at block centres over every frame of a video ffmpeg decodes, each frame
// against the screen of its state, in order.
int largest_difference_over_frames(const std::string& path, Size size, Size block,
                                   const std::vector<Frame>& screens, Decode decode) {
  const std::string conversion =
      decode == Decode::by_tags ? "" : " -vf scale=in_color_matrix=bt709:in_range=tv";
  FILE* pipe = popen(("ffmpeg -v error -i '" + path + "'" + conversion +
                      " -fps_mode passthrough -f rawvideo -pix_fmt rgb24 -")
                         .c_str(),
                     "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot run ffmpeg";
    return 255;
  }
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(3 * size.width * size.height));
  int largest = 0;
  std::size_t frames = 0;
  for (; std::fread(rgb.data(), 1, rgb.size(), pipe) == rgb.size(); ++frames)
    if (frames < screens.size())
      largest = std::max(largest, largest_difference(rgb, size, screens[frames], block));
  EXPECT_EQ(pclose(pipe), 0) << path;
  EXPECT_EQ(frames, screens.size()) << path;
  return largest;
}

// The build-ups of the title and the credits change the screen at every refresh or two: a coder
// has the least time there to settle a block's colour, and each frame shows for so short a time
// that the moments compared above fall on none of them. Every frame of their first ten seconds is
// within 4 at every block centre, at the default size and the raw one, by both decodes.
TEST(VideoRecording, every_frame_of_the_build_ups_is_within_4_at_each_block_centre) {
  const ShowSettings settings = testing::show_starting_at("12:00:00");
  const Clip clip{0, cycles_of_seconds(10.0)};
  const std::vector<Frame> screens = screens_of(settings, clip);
  for (const RecordFormat format : {RecordFormat::mp4, RecordFormat::webm})
    for (const bool raw : {false, true}) {
      VideoSettings video;
      video.mp4_writer = INTRO_MP4_WRITER_BUILT;
      video.format = format;
      video.raw = raw;
      video.size = raw ? raw_picture_size() : scaled_picture_size(5);
      video.clip = clip;
      const TemporaryFile file(video_of_show(settings, video), extension_of(format));
      const Size size = raw ? Size{640, 400} : video.size;
      const Size block = raw ? Size{2, 2} : Size{5, 6};
      for (const Decode decode : {Decode::by_tags, Decode::assuming_limited_bt709})
        EXPECT_LE(largest_difference_over_frames(file.path(), size, block, screens, decode), 4)
            << extension_of(format) << (raw ? " raw" : "")
            << (decode == Decode::by_tags ? ", decoded by its tags"
                                          : ", decoded as limited BT.709");
    }
}

// A clip opens on the screen the monitor shows at its start, ends on the one it shows at its end,
// and lasts what the stretch lasts.
TEST(VideoRecording, a_clip_is_the_time_lines_stretch_from_its_start_to_its_end) {
  const ShowSettings settings = testing::show_starting_at("12:00:00");
  const Clip clip{cycles_of_seconds(20.0), cycles_of_seconds(30.0)};
  VideoSettings video;
  video.mp4_writer = INTRO_MP4_WRITER_BUILT;
  video.format = RecordFormat::mkv;
  video.size = scaled_picture_size(1);
  video.clip = clip;
  const TemporaryFile file(video_of_show(settings, video), ".mkv");
  ProbedVideo probed = probe(file.path());
  const TimeLine line = time_line_of(settings, clip);
  expect_times(probed, line.starts_s, 10.0, 0.0005, "clip");
  const ShownDisplays truth = testing::clip_ends_on_screen(settings, clip);
  const auto pictures =
      decoded_frames(file.path(), {0, probed.frame_times_s.size() - 1}, video.size);
  ASSERT_EQ(pictures.size(), 2u);
  for (std::size_t m = 0; m < 2; ++m)
    EXPECT_EQ(largest_difference(pictures[m], video.size, render_frame(truth.displays.at(m))), 0)
        << (m == 0 ? "the first picture" : "the last picture");
}

// At the raw size too, whose 200 rows are no whole number of H.264's 16-row macroblocks: an
// encoder that read memory no one wrote would make other bytes another time.
TEST(VideoRecording, the_same_clock_start_gives_the_same_bytes) {
  const ShowSettings settings = testing::show_starting_at("12:00:00");
  VideoSettings video;
  video.mp4_writer = INTRO_MP4_WRITER_BUILT;
  video.clip = {0, cycles_of_seconds(20.0)};
  for (const bool raw : {false, true}) {
    video.size = raw ? raw_picture_size() : scaled_picture_size(1);
    video.raw = raw;
    for (const RecordFormat format : {RecordFormat::mp4, RecordFormat::webm, RecordFormat::mkv}) {
      video.format = format;
      EXPECT_EQ(video_of_show(settings, video), video_of_show(settings, video))
          << extension_of(format) << (raw ? ", raw" : "");
    }
  }
}

// Told which blocks stayed the same, an encoder copies them from the last picture: a change of one
// screen pixel shows in the very frame it comes in, wherever it lies (in a block that the
// picture's edge cuts short too), and what stayed the same stays right over many frames of copies.
TEST(VideoEncoders, show_a_one_pixel_change_at_once_and_keep_what_stayed_the_same) {
  // Stripes of a few colours, then one pixel after another turned white; then one pixel blinking
  // while the rest of the picture is copied frame after frame.
  Frame screen{320, 200, std::vector<std::uint8_t>(320 * 200)};
  constexpr std::uint8_t stripes[] = {1, 4, 14, 9, 0};
  for (int y = 0; y < screen.height; ++y)
    for (int x = 0; x < screen.width; ++x)
      screen.indices[static_cast<std::size_t>(y * 320 + x)] = stripes[(x / 7 + y / 5) % 5];
  std::vector<Frame> screens{screen};
  const auto set = [&](Point p, std::uint8_t colour) {
    screen.indices[static_cast<std::size_t>(p.y * 320 + p.x)] = colour;
    screens.push_back(screen);
  };
  for (const Point p : {Point{0, 0}, {319, 199}, {160, 100}, {17, 199}, {319, 0}, {0, 199}})
    set(p, 15);
  for (int i = 0; i < 30; ++i) set({250, 150}, i % 2 == 0 ? 12 : 15);

  struct Case {
    const char* what;
    RecordFormat format;
    Size size;
    Size block;        // of picture pixels a screen pixel is
    int colour_error;  // the largest difference at block centres; 0: exact at every pixel
  };
  const Case cases[] = {
      {"mp4", RecordFormat::mp4, scaled_picture_size(5), {5, 6}, 4},
      {"webm", RecordFormat::webm, scaled_picture_size(5), {5, 6}, 4},
      {"mkv at 320 x 200, whose last row of blocks the picture cuts in half",
       RecordFormat::mkv,
       raw_picture_size(),
       {1, 1},
       0},
  };
  for (const Case& c : cases) {
    const VideoCodec& codec = video_codec_of(c.format);
    const std::unique_ptr<VideoEncoder> encoder =
        make_video_encoder(codec, {c.size, c.size, false, {1, 1000}, {10, 1}});
    std::vector<std::size_t> frames;
    for (std::size_t i = 0; i < screens.size(); ++i) {
      encoder->encode(screens[i], static_cast<std::int64_t>(100 * i), 100);
      frames.push_back(i);
    }
    const VideoStream stream = encoder->stream();
    const TemporaryFile file(
        mux_video(codec, stream, encoder->finish(), c.what, INTRO_MP4_WRITER_BUILT),
        extension_of(c.format));
    const auto pictures = decoded_frames(file.path(), frames, c.size);
    ASSERT_EQ(pictures.size(), screens.size()) << c.what;
    for (std::size_t i = 0; i < screens.size(); ++i)
      EXPECT_LE(largest_difference(pictures[i], c.size, screens[i], c.block), c.colour_error)
          << c.what << ", frame " << i;
  }
}

// The stretches start where the encoder puts a key frame anyway, so that cutting adds none; they
// cover every frame once, in order, as evenly as whole intervals allow.
TEST(VideoRecording, stretches_start_at_multiples_of_the_key_frame_interval) {
  struct Case {
    std::size_t frames, most, interval;
    std::vector<std::size_t> starts;
  };
  const Case cases[] = {
      {1177, 5, 250, {0, 250, 500, 750, 1000}},
      {1177, 3, 250, {0, 250, 750}},
      {1177, 10, 128, {0, 128, 256, 384, 512, 640, 768, 896, 1024, 1152}},
      {100, 5, 250, {0}},
      {1, 5, 250, {0}},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.frames) + " frames, at most " +
                             std::to_string(c.most) + ", every " + std::to_string(c.interval);
    const std::vector<FrameRange> stretches = encoding_stretches(c.frames, c.most, c.interval);
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < stretches.size(); ++i) {
      starts.push_back(stretches[i].first);
      EXPECT_LT(stretches[i].first, stretches[i].end) << what;
      EXPECT_EQ(stretches[i].end, i + 1 < stretches.size() ? stretches[i + 1].first : c.frames)
          << what;
    }
    EXPECT_EQ(starts, c.starts) << what;
  }
}

// The encoders alive at once are most of a video's memory: never more than the cores, and never
// more than the budget holds, at any size, on any machine.
TEST(VideoRecording, encoders_at_once_keep_to_the_cores_and_the_memory_budget) {
  for (const RecordFormat format : {RecordFormat::mp4, RecordFormat::webm, RecordFormat::mkv}) {
    const VideoCodec& codec = video_codec_of(format);
    for (const int scale : {0, 1, 2, 5, 10}) {
      const Size size = scale == 0 ? raw_picture_size() : scaled_picture_size(scale);
      const double encoder_bytes = codec.encoder_bytes_per_pixel * size.width * size.height;
      for (const std::size_t cores : {1, 2, 4, 15, 64, 256}) {
        const std::size_t n = encoders_at_once(codec, size, cores);
        const std::string what = std::string(extension_of(format)) + " at scale " +
                                 std::to_string(scale) + " on " + std::to_string(cores) + " cores";
        EXPECT_GE(n, 1u) << what;
        EXPECT_LE(n, cores) << what;
        if (n > 1) {
          EXPECT_LE(static_cast<double>(n) * encoder_bytes, video_memory_budget_bytes) << what;
        }
        // Not needlessly fewer: one more would break a bound.
        EXPECT_TRUE(n == cores ||
                    static_cast<double>(n + 1) * encoder_bytes > video_memory_budget_bytes)
            << what;
      }
    }
  }
}

// The blocks an encoder may code as copies of the last picture: those showing no changed pixel,
// also where a screen pixel's block of picture pixels straddles two of them.
TEST(ChangedBlocks, mark_the_blocks_that_show_a_changed_screen_pixel) {
  struct Case {
    const char* what;
    Size size;
    std::vector<Point> changed;  // screen pixels
    std::vector<Point> blocks;   // the blocks they mark
  };
  const Case cases[] = {
      {"nothing changed", scaled_picture_size(5), {}, {}},
      {"the top left pixel", scaled_picture_size(5), {{0, 0}}, {{0, 0}}},
      {"a pixel across four blocks",
       scaled_picture_size(5),
       {{3, 2}},
       {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
      {"the bottom right pixel, in a cut block", scaled_picture_size(5), {{319, 199}}, {{99, 74}}},
      {"a run along a row",
       scaled_picture_size(5),
       {{6, 10}, {7, 10}, {8, 10}},
       {{1, 3}, {2, 3}, {1, 4}, {2, 4}}},
      {"2 x 2 blocks", {640, 400}, {{8, 8}, {100, 50}}, {{1, 1}, {12, 6}}},
  };
  for (const Case& c : cases) {
    Frame before{320, 200, std::vector<std::uint8_t>(320 * 200, 1)};
    Frame after = before;
    for (const Point p : c.changed) after.indices[static_cast<std::size_t>(p.y * 320 + p.x)] = 2;
    const BlockGrid grid = changed_blocks(before, after, c.size, 16);
    EXPECT_EQ(grid.columns, (c.size.width + 15) / 16) << c.what;
    EXPECT_EQ(grid.rows, (c.size.height + 15) / 16) << c.what;
    std::vector<Point> marked;
    for (int row = 0; row < grid.rows; ++row)
      for (int column = 0; column < grid.columns; ++column)
        if (grid.at(column, row)) marked.push_back({column, row});
    std::vector<Point> want = c.blocks;
    std::ranges::sort(want, {}, [](Point p) { return std::pair(p.y, p.x); });
    EXPECT_EQ(marked, want) << c.what;
  }
  const Frame graphics{320, 200, std::vector<std::uint8_t>(320 * 200, 0)};
  const Frame text{320, 400, std::vector<std::uint8_t>(320 * 400, 0)};
  const BlockGrid all = changed_blocks(graphics, text, scaled_picture_size(5), 16);
  EXPECT_TRUE(std::ranges::all_of(all.changed, [](std::uint8_t c) { return c == 1; }));
  EXPECT_EQ(changed_blocks(Frame{}, graphics, scaled_picture_size(1), 16).changed,
            std::vector<std::uint8_t>(20 * 15, 1));
}

// Work runs side by side no more than so many at once, each item once, and a failure comes back.
TEST(SideBySide, runs_every_item_once_at_most_so_many_at_once_and_passes_on_a_failure) {
  for (const std::size_t at_once : {1, 2, 5}) {
    std::atomic<int> running{0}, most{0};
    std::vector<std::atomic<int>> runs(40);
    run_side_by_side(runs.size(), at_once, [&](std::size_t i) {
      const int now = ++running;
      for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
      }
      std::this_thread::yield();
      ++runs[i];
      --running;
    });
    EXPECT_LE(most, static_cast<int>(at_once)) << at_once;
    for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i], 1) << i;
  }
  EXPECT_THROW(run_side_by_side(8, 3,
                                [](std::size_t i) {
                                  if (i == 6) throw std::runtime_error("item 6");
                                }),
               std::runtime_error);
}

}  // namespace
}  // namespace intro
