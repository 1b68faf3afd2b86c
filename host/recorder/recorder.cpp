/*
 * Runs the show against a virtual display and turns it into a GIF, a video or a single PNG, held
 * whole in memory before it is written. run_recording and run_screenshot set up the output file
 * first, then make the bytes, then hand them over in one call. For a GIF, the show's displays pass
 * through a chain of presenters into the recording, which is encoded only after the show has
 * ended; videos go through record_video instead.
 */
#include "host/recorder/recorder.h"

#include <gif_lib.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "display/exit_status.h"
#include "host/headless/displays_at.h"
#include "host/headless/headless_presenter.h"
#include "host/headless/refresh_sampler.h"
#include "host/recorder/clipped_states.h"
#include "host/recorder/frame_delays.h"
#include "host/recorder/gif_recording.h"
#include "host/recorder/progress_bar.h"
#include "host/recorder/video_loader.h"
#include "output/output_file.h"
#include "output/png_writer.h"

namespace intro {

namespace {

// Scale 0 stands for the screen's own pixels, unscaled; other values multiply 320 by 240, so 3
// gives 960 by 720.
Size picture_size_of(const OutputSettings& output) {
  return output.scale == 0 ? raw_picture_size() : scaled_picture_size(output.scale);
}

Cycles length_of_show(const ShowSettings& settings) {
  HeadlessPresenter presenter;
  return run_show(presenter, settings);
}

}  // namespace

std::vector<std::uint8_t> gif_of_show(const ShowSettings& settings, Size size, Clip clip,
                                      bool show_progress, bool loop) {
  // The raw screen's pixels are 5 wide for 6 tall on a 4:3 monitor.
  GifRecording recording(size, loop, size == raw_picture_size() ? 5.0 / 6 : 1);
  // The chain is built from its far end, as each stage refers to the next: the show feeds the
  // sampler, then the clip, then the steps, then the recording.
  GifSteps steps(recording);
  ClippedStates clipped(steps, clip);
  RefreshSampler sampler(clipped);
  if (show_progress) {
    // The virtual show takes milliseconds; running it once more gives the bar its scale.
    ProgressBar bar(sampler, length_of_show(settings));
    // The bar lives only in this block, so its line is erased before the encoding below begins.
    run_show(bar, settings);
  } else {
    run_show(sampler, settings);
  }
  return recording.finish(gif_encoding_threads());
}

std::vector<std::uint8_t> png_of_moment(const ShowSettings& settings, Size size, Cycles at) {
  const ShownDisplays shown = displays_at(settings, {at});
  // With one moment asked for, an empty list means the show ended before it; otherwise front() is
  // that moment's display.
  if (shown.displays.empty()) {
    char message[120];
    std::snprintf(message, sizeof message, "--at %.2f lies after the end of the show, at %.2f s",
                  seconds_of(at), seconds_of(shown.length));
    throw std::runtime_error(message);
  }
  std::vector<std::uint8_t> pixels;
  scale_into(render_frame(shown.displays.front()), size, Rect::of(size), pixels);
  return png_of(size, pixels);
}

std::string recorder_libraries() {
  // giflib's numbers are fixed when this is compiled, while libpng is asked for its version at run
  // time.
  return "giflib " + std::to_string(GIFLIB_MAJOR) + "." + std::to_string(GIFLIB_MINOR) + "." +
         std::to_string(GIFLIB_RELEASE) + ", libpng " + png_get_libpng_ver(nullptr) + ", " +
         video_encoder_libraries();
}

int run_recording(const HostSettings& settings) {
  const auto started = std::chrono::steady_clock::now();
  const bool progress = ProgressLine::wanted();
  const OutputSettings& output = settings.output;
  const bool to_standard_output = output.path == OutputFile::standard_output;
  OutputFile file(output.path);
  const Clip clip{output.from, output.to};
  std::vector<std::uint8_t> bytes;
  if (output.format == RecordFormat::gif) {
    bytes = gif_of_show(settings.show, picture_size_of(output), clip, progress, output.loop);
  } else {
    VideoSettings video{output.format,
                        picture_size_of(output),
                        output.scale == 0,
                        output.fps,
                        clip,
                        output.path,
                        {},
                        {}};
    // Captured by reference below, so it must outlive record_video. It goes at the end of this
    // block, which erases its line before the closing message is printed.
    FrameProgress frames;
    if (progress)
      video.progress = [&frames](std::int64_t done, std::int64_t total) {
        frames.frames_done(done, total);
      };
    bytes = record_video(settings.show, video);
  }
  file.write_and_close(bytes);
  // The summary goes to standard error, and only when that is a terminal and the recording itself
  // did not go to standard output.
  if (progress && !to_standard_output) {
    const double taken_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "intro: wrote %s: %zu bytes in %.2f s\n", output.path.c_str(),
                 bytes.size(), taken_s);
  }
  return exit_success;
}

int run_screenshot(const HostSettings& settings) {
  OutputFile file(settings.output.path);
  file.write_and_close(
      png_of_moment(settings.show, picture_size_of(settings.output), settings.output.moment));
  return exit_success;
}

}  // namespace intro
