#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/options.h"
#include "display/palette.h"
#include "host/headless/displays_at.h"
#include "host/headless/refresh_sampler.h"
#include "host/recorder/frame_delays.h"
#include "host/recorder/gif_colours.h"
#include "host/recorder/gif_recording.h"
#include "host/recorder/recorder.h"
#include "intro/show.h"
#include "output/picture.h"
#include "recording_moments.h"
#include "test_support.h"

namespace intro {
namespace {

using testing::expected_pixel;
using testing::Recording;

Cycles at_cs(double cs) {
  return static_cast<Cycles>(std::llround(cs * timer_hz / 100.0));
}

// What passes through GifSteps: which states (numbered in a one-pixel frame), from when, in cs.
struct PassedStates final : ScreenStates {
  void begin_state(const Frame& frame, Cycles start) override {
    shown.emplace_back(frame.indices.at(0) + 256 * frame.indices.at(1), centiseconds_of(start));
  }
  void end(Cycles end) override { end_cs = centiseconds_of(end); }
  std::vector<std::pair<int, long long>> shown;
  long long end_cs = -1;
};

Frame numbered_frame(std::size_t n) {
  return {2, 1, {static_cast<std::uint8_t>(n % 256), static_cast<std::uint8_t>(n / 256)}};
}

TEST(GifSteps, show_each_state_from_its_centisecond_and_leave_out_those_under_two) {
  struct Case {
    const char* what;
    std::vector<double> starts_cs;
    double end_cs;
    std::vector<std::pair<int, long long>> shown;  // state, start in cs
    long long end;
  };
  const std::vector<Case> cases = {
      {"whole centiseconds", {0, 50, 100}, 600, {{0, 0}, {1, 50}, {2, 100}}, 600},
      {"timer ticks of 5.49 cs round each to the nearest",
       {0, 5.49, 10.99, 16.48},
       21.97,
       {{0, 0}, {1, 5}, {2, 11}, {3, 16}},
       22},
      {"one state a refresh: the later of two within 2 cs is shown, the pause keeps its length",
       {0, 1.43, 2.85, 4.28, 5.71, 7.13, 500},
       600,
       {{0, 0}, {3, 4}, {5, 7}, {6, 500}},
       600},
      {"a state that starts too soon after one shown waits 2 cs",
       {0, 1, 10},
       20,
       {{0, 0}, {1, 2}, {2, 10}},
       20},
      {"a last state under 2 cs is left out", {0, 100}, 101, {{0, 0}}, 101},
  };
  for (const Case& c : cases) {
    PassedStates passed;
    GifSteps steps(passed);
    for (std::size_t i = 0; i < c.starts_cs.size(); ++i)
      steps.begin_state(numbered_frame(i), at_cs(c.starts_cs[i]));
    steps.end(at_cs(c.end_cs));
    EXPECT_EQ(passed.shown, c.shown) << c.what;
    EXPECT_EQ(passed.end_cs, c.end) << c.what;
  }
}

// On the show's own time line, the build-ups of one state a refresh included: every image starts
// within a centisecond of its state and lasts at least 2 cs, every state left out lasts under
// 2 cs, and the GIF lasts as long as the show.
TEST(GifSteps, on_the_show_every_image_starts_within_a_centisecond_of_its_state) {
  const ShowSettings settings = testing::show_starting_at("12:00:00");
  struct Numbered final : ScreenStates {
    explicit Numbered(ScreenStates& to) : inner(to) {}
    void begin_state(const Frame&, Cycles start) override {
      starts.push_back(start);
      inner.begin_state(numbered_frame(starts.size() - 1), start);
    }
    void end(Cycles end) override {
      starts.push_back(end);
      inner.end(end);
    }
    ScreenStates& inner;
    std::vector<Cycles> starts;  // and the end
  };
  PassedStates passed;
  GifSteps steps(passed);
  Numbered numbered(steps);
  RefreshSampler sampler(numbered);
  run_show(sampler, settings);
  const auto& starts = numbered.starts;
  double largest_cs = 0;
  for (std::size_t k = 0; k < passed.shown.size(); ++k) {
    const auto [state, start_cs] = passed.shown[k];
    const double exact_cs = seconds_of(starts[static_cast<std::size_t>(state)]) * 100;
    largest_cs = std::max(largest_cs, std::abs(static_cast<double>(start_cs) - exact_cs));
    const long long next_cs =
        k + 1 < passed.shown.size() ? passed.shown[k + 1].second : passed.end_cs;
    EXPECT_GE(next_cs - start_cs, GifSteps::shortest_cs) << "image " << k;
    const int next_state = k + 1 < passed.shown.size() ? passed.shown[k + 1].first
                                                       : static_cast<int>(starts.size()) - 1;
    for (int left_out = state + 1; left_out < next_state; ++left_out)
      EXPECT_LT(seconds_of(starts[static_cast<std::size_t>(left_out) + 1] -
                           starts[static_cast<std::size_t>(left_out)]) *
                    100,
                GifSteps::shortest_cs + 1)
          << "state " << left_out << " lasts 2 cs or more, yet is left out";
  }
  EXPECT_LE(largest_cs, 1.0);
  EXPECT_EQ(passed.end_cs, centiseconds_of(starts.back()));
  std::printf("largest lead or lag of an image: %.2f cs; %zu of %zu states shown\n", largest_cs,
              passed.shown.size(), starts.size() - 1);
}

// Entry 16 of the palette is black like entry 0; entries 4 and 1 are red and blue.
TEST(GifColours, one_entry_per_colour_those_most_images_show_first) {
  std::array<int, 256> images_showing{};
  images_showing[0] = 5;
  images_showing[16] = 2;
  images_showing[4] = 9;
  images_showing[1] = 1;
  ASSERT_EQ(palette_rgb(16), palette_rgb(0));
  const GifColours colours = gif_colours_of(images_showing);
  // Red in 9 images, black in 7, blue in 1; and room to the next power of two.
  EXPECT_EQ(colours.table,
            (std::vector<Rgb8>{palette_rgb(4), palette_rgb(0), palette_rgb(1), Rgb8{0, 0, 0}}));
  EXPECT_EQ(colours.place[4], 0);
  EXPECT_EQ(colours.place[0], 1);
  EXPECT_EQ(colours.place[16], 1);
  EXPECT_EQ(colours.place[1], 2);
}

Frame frame_of(int width, int height, std::uint8_t fill = 0) {
  return Frame{width, height,
               std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), fill)};
}

// The lengths of the runs of equal values along `count` pixels `stride` apart.
std::vector<int> run_lengths(const std::vector<std::uint8_t>& picture, int count, int stride) {
  std::vector<int> runs;
  for (int i = 0; i < count; ++i) {
    if (i == 0 || picture[static_cast<std::size_t>(i * stride)] !=
                      picture[static_cast<std::size_t>((i - 1) * stride)])
      runs.push_back(0);
    ++runs.back();
  }
  return runs;
}

// A checkerboard: neighbouring screen pixels always differ, so that each run of equal picture
// pixels is one screen pixel.
Frame checkerboard(int height) {
  Frame frame = frame_of(320, height);
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      frame.indices[static_cast<std::size_t>(y * frame.width + x)] =
          static_cast<std::uint8_t>(10 + x % 2 + 2 * (y % 2));
  return frame;
}

TEST(Picture, every_scale_is_4_to_3_and_makes_each_screen_pixel_a_crisp_block_of_whole_pixels) {
  for (int scale = 1; scale <= Options::largest_scale; ++scale) {
    const Size size = scaled_picture_size(scale);
    EXPECT_EQ(size.width * 3, size.height * 4) << "scale " << scale;
    // Text rows (8 x 16 cells) are 0.6 scale tall on average: below scale 2 some would be lost.
    for (const int frame_height : scale >= 2 ? std::vector{200, 400} : std::vector{200}) {
      const std::string what =
          std::to_string(frame_height) + " rows at scale " + std::to_string(scale);
      const Frame frame = checkerboard(frame_height);
      std::vector<std::uint8_t> picture;
      scale_into(frame, size, Rect::of(size), picture);
      // Every column exactly `scale` wide, so that the picture is 320 scale wide; every row a
      // whole number of picture rows, none dropped, all of them within one row of each other.
      EXPECT_EQ(run_lengths(picture, size.width, 1), std::vector<int>(320, scale)) << what;
      const auto rows = run_lengths(picture, size.height, size.width);
      ASSERT_EQ(rows.size(), static_cast<std::size_t>(frame_height)) << what;
      const auto [shortest, tallest] = std::minmax_element(rows.begin(), rows.end());
      EXPECT_LE(*tallest - *shortest, 1) << what;
      // The corners show the screen's corners: the frame covers the picture exactly.
      EXPECT_EQ(picture.front(), frame.indices.front()) << what;
      EXPECT_EQ(picture.back(), frame.indices.back()) << what;
    }
  }
  // The raw size is the graphics screen pixel for pixel.
  const Frame graphics = checkerboard(200);
  std::vector<std::uint8_t> raw;
  scale_into(graphics, raw_picture_size(), Rect::of(raw_picture_size()), raw);
  EXPECT_EQ(raw, graphics.indices);
}

TEST(Picture, drawing_the_changed_rectangle_over_the_old_picture_gives_the_new_one) {
  std::mt19937 random(7);
  for (const Size size : {raw_picture_size(), scaled_picture_size(1), scaled_picture_size(2)})
    for (const int frame_height : {200, 400})  // graphics, text
      for (int round = 0; round < 40; ++round) {
        const Frame before = frame_of(320, frame_height, 3);
        Frame after = before;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i)
          after.indices[random() % after.indices.size()] =
              static_cast<std::uint8_t>(10 + random() % 200);
        std::vector<std::uint8_t> old_picture, new_picture, patch;
        scale_into(before, size, Rect::of(size), old_picture);
        scale_into(after, size, Rect::of(size), new_picture);
        // May be empty where the raw size drops the text screen's odd rows.
        const Rect rect = scaled_region(after, size, changed_rect(before, after));
        scale_into(after, size, rect, patch);
        for (int y = rect.y; y < rect.bottom(); ++y)
          std::memcpy(&old_picture[static_cast<std::size_t>(y * size.width + rect.x)],
                      &patch[static_cast<std::size_t>((y - rect.y) * rect.width)],
                      static_cast<std::size_t>(rect.width));
        ASSERT_EQ(old_picture, new_picture) << size.width << " x " << size.height << " from "
                                            << frame_height << " rows, round " << round;
      }
}

// What a sampler passed on: each state's start and its first pixel.
struct SeenStates final : ScreenStates {
  struct State {
    Cycles start;
    int pixel;
  };
  void begin_state(const Frame& frame, Cycles start) override {
    states.push_back({start, frame.at(0, 0)});
  }
  void end(Cycles at) override { end_at = at; }
  std::vector<State> states;
  Cycles end_at = -1;
};

TEST(RefreshSampler, passes_on_what_each_refresh_shows_and_merges_repeats) {
  const Cycles refresh = refresh_time(1);
  EXPECT_NEAR(static_cast<double>(timer_hz) / static_cast<double>(refresh), 70.086, 0.01);
  Display display;
  set_graphics_mode(display);
  SeenStates seen;
  RefreshSampler sampler(seen);
  Cycles now = 0;
  auto show = [&](int colour, Cycles length) {
    display.graphics_to_change().set(0, 0, static_cast<std::uint8_t>(colour));
    now += length;
    sampler.show_until(display, now);
  };
  show(1, refresh * 3 + refresh / 4);  // seen at refreshes 0 to 3
  show(2, refresh / 3);                // between two refreshes: never on the screen
  show(3, refresh / 3);                // still before refresh 4
  show(4, refresh + 5);                // a refresh long: always seen, at refresh 4
  show(4, refresh * 2);                // the same pixels written again: no new state
  show(5, 10);                         // too short again
  show(6, refresh + 1);                // one refresh (17024.6 cycles) long, at refresh 7
  sampler.finish(display, now);
  ASSERT_EQ(seen.states.size(), 3u);
  EXPECT_EQ(seen.states[0].pixel, 1);
  EXPECT_EQ(seen.states[0].start, 0);
  EXPECT_EQ(seen.states[1].pixel, 4);
  EXPECT_EQ(seen.states[1].start, refresh_time(4));
  EXPECT_EQ(seen.states[2].pixel, 6);
  EXPECT_EQ(seen.states[2].start, refresh_time(7));
  EXPECT_EQ(seen.end_at, now);
}

// A recorded GIF as giflib's reader sees it, composed into the pictures shown at chosen moments.
struct DecodedGif {
  std::string version;
  int width = 0, height = 0;
  std::vector<GifColorType> colours;
  std::vector<int> delays_cs;
  bool loops = false;
  std::vector<std::vector<std::uint8_t>> pictures;  // at each moment asked for
};

Rgb8 colour_of(const DecodedGif& gif, std::uint8_t index) {
  const GifColorType c = gif.colours.at(index);
  return {c.Red, c.Green, c.Blue};
}

DecodedGif decode_gif(const std::vector<std::uint8_t>& bytes,
                      const std::vector<long long>& moments_cs) {
  struct Reader {
    const std::vector<std::uint8_t>& bytes;
    std::size_t at = 0;
  } reader{bytes};
  const auto read = [](GifFileType* gif, GifByteType* out, int length) {
    auto& r = *static_cast<Reader*>(gif->UserData);
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(length), r.bytes.size() - r.at);
    std::memcpy(out, r.bytes.data() + r.at, n);
    r.at += n;
    return static_cast<int>(n);
  };
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, read, &error);
  EXPECT_NE(gif, nullptr) << GifErrorString(error);
  DecodedGif decoded;
  if (!gif) return decoded;
  EXPECT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
  decoded.version.assign(bytes.begin(), bytes.begin() + std::min<std::size_t>(6, bytes.size()));
  decoded.width = gif->SWidth;
  decoded.height = gif->SHeight;
  if (gif->SColorMap)
    decoded.colours.assign(gif->SColorMap->Colors,
                           gif->SColorMap->Colors + gif->SColorMap->ColorCount);
  std::vector<std::uint8_t> canvas(static_cast<std::size_t>(gif->SWidth * gif->SHeight), 0);
  long long start_cs = 0;
  std::size_t next = 0;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int e = 0; e < image.ExtensionBlockCount; ++e)
      if (image.ExtensionBlocks[e].Function == APPLICATION_EXT_FUNC_CODE) decoded.loops = true;
    const GifImageDesc& d = image.ImageDesc;
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const GifByteType index = image.RasterBits[y * d.Width + x];
        if (index != control.TransparentColor)
          canvas[static_cast<std::size_t>((d.Top + y) * gif->SWidth + d.Left + x)] = index;
      }
    decoded.delays_cs.push_back(control.DelayTime);
    start_cs += control.DelayTime;
    for (; next < moments_cs.size() && moments_cs[next] < start_cs; ++next)
      decoded.pictures.push_back(canvas);
  }
  DGifCloseFile(gif, &error);
  return decoded;
}

TEST_F(Recording, the_gif_shows_the_cores_screens_at_their_moments_for_the_shows_length) {
  constexpr int scale = 5;  // blocks of exactly 5 x 6 (graphics) and 5 x 3 (text)
  const Size size = scaled_picture_size(scale);
  std::vector<long long> moments_cs;
  for (const Cycles at : moments.at) moments_cs.push_back(std::llround(seconds_of(at) * 100));
  const DecodedGif gif = decode_gif(gif_of_show(settings, size), moments_cs);

  EXPECT_EQ(gif.version, "GIF89a") << "GIF87a knows no delays";
  EXPECT_FALSE(gif.loops) << "plays once, like the show";
  EXPECT_EQ(gif.width, size.width);
  EXPECT_EQ(gif.height, size.height);
  // The table holds each colour the show uses (palette entries of one colour are one), and no
  // more entries than the next power of two.
  struct UsedColours final : ScreenStates {
    void begin_state(const Frame& frame, Cycles) override {
      for (const std::uint8_t index : frame.indices) used.insert(argb_of(palette_rgb(index)));
    }
    void end(Cycles) override {}
    std::set<std::uint32_t> used;
  } colours;
  RefreshSampler sampler(colours);
  run_show(sampler, settings);
  std::set<std::uint32_t> in_table;
  for (const GifColorType c : gif.colours) in_table.insert(argb_of({c.Red, c.Green, c.Blue}));
  EXPECT_TRUE(
      std::includes(in_table.begin(), in_table.end(), colours.used.begin(), colours.used.end()));
  EXPECT_GE(gif.colours.size(), colours.used.size());
  EXPECT_LT(gif.colours.size(), 2 * colours.used.size());
  long long total_cs = 0;
  for (const int delay : gif.delays_cs) {
    EXPECT_GE(delay, 2);
    total_cs += delay;
  }
  EXPECT_EQ(total_cs, std::llround(seconds_of(length) * 100));

  ASSERT_EQ(gif.pictures.size(), 4u);
  for (std::size_t m = 0; m < 4; ++m) {
    const Frame screen = render_frame(displays[m]);
    for (int y = 0; y < size.height; ++y)
      for (int x = 0; x < size.width; ++x)
        ASSERT_EQ(colour_of(gif, gif.pictures[m][static_cast<std::size_t>(y * size.width + x)]),
                  palette_rgb(expected_pixel(screen, size, scale, x, y)))
            << moments.names[m] << " at " << x << ", " << y;
  }
}

// A clip is the time line's own stretch: it opens on the screen the monitor shows at its start (the
// last refresh's), ends on the one it shows at its end, and lasts what the stretch lasts, to
// within a refresh; to within a centisecond, as the GIF's images start.
TEST(GifRecording, a_clip_shows_the_time_line_from_its_start_to_its_end) {
  const ShowSettings settings = testing::show_starting_at("12:00:00");
  const Size size = raw_picture_size();
  const Clip clip{cycles_of_seconds(20.0), cycles_of_seconds(30.0)};
  const DecodedGif gif = decode_gif(gif_of_show(settings, size, clip), {0, 999});
  long long total_cs = 0;
  for (const int delay : gif.delays_cs) total_cs += delay;
  EXPECT_NEAR(total_cs, 1000, 2);
  // A GIF's images start within 1 cs of their states', and those under 2 cs are left out.
  const Cycles one_cs = cycles_of_seconds(0.01);
  const ShownDisplays truth =
      testing::clip_ends_on_screen(settings, {clip.from + one_cs, *clip.to - one_cs});
  ASSERT_EQ(gif.pictures.size(), 2u);
  for (std::size_t m = 0; m < 2; ++m) {
    std::vector<std::uint8_t> want;
    scale_into(render_frame(truth.displays.at(m)), size, Rect::of(size), want);
    std::vector<Rgb8> got_colours, want_colours;
    for (const std::uint8_t index : gif.pictures[m]) got_colours.push_back(colour_of(gif, index));
    for (const std::uint8_t index : want) want_colours.push_back(palette_rgb(index));
    EXPECT_EQ(got_colours, want_colours) << (m == 0 ? "the first picture" : "the last picture");
  }
}

// A GIF played image by image as giflib's reader gives its images: each drawn over the picture
// before, but for its transparent pixels.
class GifPlayer {
 public:
  explicit GifPlayer(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {
    const auto read = [](GifFileType* gif, GifByteType* out, int length) {
      auto& player = *static_cast<GifPlayer*>(gif->UserData);
      const auto n = std::min<std::size_t>(static_cast<std::size_t>(length),
                                           player.bytes_.size() - player.read_);
      std::memcpy(out, player.bytes_.data() + player.read_, n);
      player.read_ += n;
      return static_cast<int>(n);
    };
    int error = 0;
    gif_ = DGifOpen(this, read, &error);
    if (!gif_) throw std::runtime_error(GifErrorString(error));
    if (DGifSlurp(gif_) != GIF_OK) throw std::runtime_error(GifErrorString(gif_->Error));
    picture_.assign(static_cast<std::size_t>(gif_->SWidth * gif_->SHeight), Rgb8{0, 0, 0});
  }
  ~GifPlayer() { DGifCloseFile(gif_, nullptr); }
  GifPlayer(const GifPlayer&) = delete;
  GifPlayer& operator=(const GifPlayer&) = delete;

  int images() const { return gif_->ImageCount; }
  bool loops() const {
    for (int e = 0; e < gif_->SavedImages[0].ExtensionBlockCount; ++e)
      if (gif_->SavedImages[0].ExtensionBlocks[e].Function == APPLICATION_EXT_FUNC_CODE)
        return true;
    return false;
  }
  // Draws image `i`, which must follow the one drawn last; gives its control block.
  GraphicsControlBlock draw(int i) {
    const SavedImage& image = gif_->SavedImages[i];
    const GifImageDesc& d = image.ImageDesc;
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif_, i, &control);
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif_->SColorMap;
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const GifByteType index = image.RasterBits[y * d.Width + x];
        if (index == control.TransparentColor) continue;
        const GifColorType c = map->Colors[index];
        picture_[static_cast<std::size_t>((d.Top + y) * gif_->SWidth + d.Left + x)] = {
            c.Red, c.Green, c.Blue};
      }
    return control;
  }
  const std::vector<Rgb8>& picture() const { return picture_; }
  const GifImageDesc& desc(int i) const { return gif_->SavedImages[i].ImageDesc; }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t read_ = 0;
  GifFileType* gif_ = nullptr;
  std::vector<Rgb8> picture_;
};

// Every image, drawn over those before it (with its transparent pixels and the colour table's
// order), shows the core's screen of its state, for that state's time; at every size, played
// once or in a loop as asked.
TEST(GifRecording, every_image_shows_the_cores_screen_of_its_state_for_its_time) {
  const ShowSettings settings = testing::show_starting_at("12:00:00");
  struct Case {
    Size size;
    bool loop;
  };
  for (const Case c : {Case{raw_picture_size(), true}, Case{scaled_picture_size(1), false},
                       Case{scaled_picture_size(2), false}}) {
    const std::string what = std::to_string(c.size.width) + " x " + std::to_string(c.size.height);
    const std::vector<std::uint8_t> bytes = gif_of_show(settings, c.size, {}, false, c.loop);
    GifPlayer gif(bytes);
    EXPECT_EQ(gif.loops(), c.loop) << what;
    // The pixel-aspect byte N says (N + 15) / 64: 53 / 64 is the nearest to the raw screen's 5 / 6.
    constexpr std::size_t aspect_byte_at = 12;
    EXPECT_EQ(bytes.at(aspect_byte_at), c.size == raw_picture_size() ? 38 : 0) << what;
    const GifImageDesc& first = gif.desc(0);
    EXPECT_EQ((Rect{first.Left, first.Top, first.Width, first.Height}), Rect::of(c.size)) << what;

    // Compares each state as the show passes it with the next image.
    struct Compare final : ScreenStates {
      Compare(GifPlayer& played, Size picture, const std::string& name)
          : gif(played), size(picture), what(name) {}
      void begin_state(const Frame& frame, Cycles start) override {
        if (image > 0) end_image(start);
        ASSERT_LT(image, gif.images()) << what;
        control = gif.draw(image);
        if (image == 0) {
          EXPECT_EQ(control.TransparentColor, NO_TRANSPARENT_COLOR) << what;
        }
        EXPECT_NE(control.DisposalMode, DISPOSE_BACKGROUND) << what;
        EXPECT_NE(control.DisposalMode, DISPOSE_PREVIOUS) << what;
        std::vector<std::uint8_t> want;
        scale_into(frame, size, Rect::of(size), want);
        for (std::size_t i = 0; i < want.size(); ++i)
          if (gif.picture()[i] != palette_rgb(want[i])) {
            ADD_FAILURE() << what << ": image " << image << " differs at "
                          << i % static_cast<std::size_t>(size.width) << ", "
                          << i / static_cast<std::size_t>(size.width);
            break;
          }
        ++image;
      }
      void end(Cycles at) override { end_image(at); }
      void end_image(Cycles at) {
        EXPECT_EQ(control.DelayTime, centiseconds_of(at) - last_cs) << what;
        last_cs = centiseconds_of(at);
      }

      GifPlayer& gif;
      Size size;
      const std::string& what;
      long long last_cs = 0;
      GraphicsControlBlock control{};
      int image = 0;
    } compare(gif, c.size, what);
    // The GIF shows the states GifSteps passes on, as GifRecording takes them.
    GifSteps steps(compare);
    RefreshSampler sampler(steps);
    run_show(sampler, settings);
    EXPECT_EQ(compare.image, gif.images()) << what;
  }
}

// The images are encoded apart, on as many threads as there are cores; the file is the same on
// any number of them.
TEST(GifRecording, the_bytes_do_not_depend_on_the_threads_that_encode_them) {
  const ShowSettings settings = testing::show_starting_at("12:00:00");
  const auto encoded_on = [&](int threads) {
    GifRecording recording(scaled_picture_size(1), false);
    GifSteps steps(recording);
    RefreshSampler sampler(steps);
    run_show(sampler, settings);
    return recording.finish(threads);
  };
  const std::vector<std::uint8_t> one = encoded_on(1);
  EXPECT_EQ(encoded_on(3), one);
  EXPECT_EQ(gif_of_show(settings, scaled_picture_size(1)), one);
}

TEST(GifRecording, the_same_clock_start_gives_the_same_bytes) {
  const ShowSettings settings = testing::show_starting_at("12:00:00");
  EXPECT_EQ(gif_of_show(settings, raw_picture_size()), gif_of_show(settings, raw_picture_size()));
}

std::vector<std::uint8_t> decode_png_rgb(const std::vector<std::uint8_t>& bytes, Size& size) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<std::uint8_t> rgb;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    ADD_FAILURE() << image.message;
    return rgb;
  }
  image.format = PNG_FORMAT_RGB;
  size = {static_cast<int>(image.width), static_cast<int>(image.height)};
  rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
    ADD_FAILURE() << image.message;
  return rgb;
}

TEST_F(Recording, a_screenshot_shows_the_cores_screen_at_its_moment_in_the_palettes_colours) {
  for (std::size_t m = 0; m < 4; ++m) {
    for (const bool raw : {true, false}) {
      const Size want = raw ? raw_picture_size() : scaled_picture_size(5);
      Size size;
      const auto rgb = decode_png_rgb(png_of_moment(settings, want, moments.at[m]), size);
      ASSERT_EQ(size, want);
      const Frame frame = render_frame(displays[m]);
      for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
          // Raw: the graphics screen pixel for pixel, the text screen's rows halved.
          const std::uint8_t index = raw ? frame.at(x, y * frame.height / size.height)
                                         : expected_pixel(frame, size, 5, x, y);
          const Rgb8 c = palette_rgb(index);
          const std::size_t at = static_cast<std::size_t>(3 * (y * size.width + x));
          ASSERT_EQ((Rgb8{rgb[at], rgb[at + 1], rgb[at + 2]}), c)
              << moments.names[m] << (raw ? " raw" : " scaled") << " at " << x << ", " << y;
        }
    }
  }
  EXPECT_THROW(png_of_moment(settings, raw_picture_size(), cycles_of_seconds(200.0)),
               std::runtime_error);
}

}  // namespace
}  // namespace intro
