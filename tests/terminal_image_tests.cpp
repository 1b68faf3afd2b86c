// The terminal host's images: sixels, kitty graphics and iTerm2's inline images read back as a
// terminal reads them, the enlargement into crisp blocks, and updates that leave the terminal
// showing the whole picture.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>

#include "display/frame.h"
#include "host/headless/displays_at.h"
#include "host/player/time_line.h"
#include "host/terminal/cell_grid.h"
#include "host/terminal/fit.h"
#include "host/terminal/image_canvas.h"
#include "host/terminal/kitty_image.h"
#include "host/terminal/picture_canvas.h"
#include "host/terminal/pixel_blocks.h"
#include "host/terminal/sixel_image.h"
#include "image_sequences.h"
#include "test_support.h"

namespace intro {
namespace {

using testing::KittyTerminal;
using testing::PixelScreen;

// Sixel levels are percentages: a palette level comes back within half a step.
constexpr int percent_step_error = 2;

bool near(Rgb8 a, Rgb8 b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

// Indices that change often and use many colours: a small linear congruential sequence, in runs.
std::vector<std::uint8_t> patterned(Size size, int colours, int run) {
  std::vector<std::uint8_t> out;
  std::uint32_t state = 12345;
  std::uint8_t index = 0;
  for (int i = 0; i < size.width * size.height; ++i) {
    if (i % run == 0) {
      state = state * 1103515245u + 12345u;
      index = static_cast<std::uint8_t>((state >> 16) % static_cast<std::uint32_t>(colours));
    }
    out.push_back(index);
  }
  return out;
}

struct ImageCase {
  Size size;
  int colours;
  int run;
};

const ImageCase image_cases[] = {
    {{1, 1}, 1, 1},       // the smallest
    {{7, 13}, 3, 2},      // a last band of one row
    {{300, 6}, 16, 40},   // long runs, one band
    {{64, 64}, 256, 1},   // every colour, no runs
    {{500, 31}, 256, 7},  // a last band of one row, many colours in a band
};

TEST(SixelImage, shows_every_pixel_in_its_palette_colour_and_nothing_below) {
  for (const ImageCase& c : image_cases) {
    SCOPED_TRACE(std::to_string(c.size.width) + " x " + std::to_string(c.size.height));
    const auto indices = patterned(c.size, c.colours, c.run);
    const std::string bytes = sixel_image(indices, c.size);
    PixelScreen screen({c.size.width, c.size.height + 6}, {1, 1});
    std::size_t at = 2;
    ASSERT_EQ(bytes.substr(0, 2), "\x1bP");
    EXPECT_EQ(testing::read_sixels(bytes, at, {0, 0}, screen), c.size);
    EXPECT_EQ(at, bytes.size());
    int wrong = 0, below = 0;
    for (int y = 0; y < screen.size.height; ++y)
      for (int x = 0; x < c.size.width; ++x) {
        if (y >= c.size.height) {
          below += !(screen.at(x, y) == PixelScreen::unset);
          continue;
        }
        const Rgb8 want = palette_rgb(indices[static_cast<std::size_t>(y * c.size.width + x)]);
        wrong += !near(screen.at(x, y), want, percent_step_error);
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(below, 0);
  }
}

TEST(KittyImage, whole_and_patched_images_keep_the_palette_colours_exactly) {
  for (const ImageCase& c : image_cases) {
    SCOPED_TRACE(std::to_string(c.size.width) + " x " + std::to_string(c.size.height));
    const auto indices = patterned(c.size, c.colours, c.run);
    KittyTerminal terminal;
    terminal.read(kitty_image(7, indices, c.size, {10, 5}));
    ASSERT_TRUE(terminal.image);
    EXPECT_EQ(terminal.image->size, c.size);
    EXPECT_EQ(terminal.image->cells, (Size{10, 5}));
    const Rect area{c.size.width / 3, c.size.height / 2, c.size.width - c.size.width / 3,
                    c.size.height - c.size.height / 2};
    const auto patch = patterned(area.size(), 256, 3);
    terminal.read(kitty_patch(7, patch, area));
    int wrong = 0;
    for (int y = 0; y < c.size.height; ++y)
      for (int x = 0; x < c.size.width; ++x) {
        const bool patched = area.contains({x, y});
        const std::uint8_t index =
            patched ? patch[static_cast<std::size_t>((y - area.y) * area.width + x - area.x)]
                    : indices[static_cast<std::size_t>(y * c.size.width + x)];
        wrong += !(terminal.image->pixels[static_cast<std::size_t>(y * c.size.width + x)] ==
                   palette_rgb(index));
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_LE(terminal.chunk_chars_most, 4096);
  }
}

// Every frame pixel's block, however uneven the enlargement, shows it at its centre, and the
// blocks of a rectangle are exactly the image pixels that show it.
TEST(PixelBlocks, each_block_centre_shows_its_pixel_and_a_rectangle_its_blocks) {
  Frame frame{320, 200, {}};
  for (int i = 0; i < frame.width * frame.height; ++i)
    frame.indices.push_back(static_cast<std::uint8_t>(i % 251));
  for (const Size image : {Size{414, 312}, Size{576, 432}, Size{640, 480}, Size{320, 200},
                           Size{1000, 650}, Size{800, 475}}) {
    SCOPED_TRACE(std::to_string(image.width) + " x " + std::to_string(image.height));
    std::vector<std::uint8_t> pixels;
    scale_blocks(frame, image, Rect::of(image), pixels);
    int wrong = 0;
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x) {
        const int sx = static_cast<int>((x + 0.5) * image.width / frame.width);
        const int sy = static_cast<int>((y + 0.5) * image.height / frame.height);
        wrong += pixels[static_cast<std::size_t>(sy * image.width + sx)] != frame.at(x, y);
      }
    EXPECT_EQ(wrong, 0);
    for (const Rect r :
         {Rect{0, 0, 1, 1}, Rect{100, 96, 120, 8}, Rect{319, 199, 1, 1}, Rect{13, 7, 201, 150}}) {
      const Rect blocks = blocks_of(frame, image, r);
      std::vector<std::uint8_t> inside;
      scale_blocks(frame, image, blocks, inside);
      std::vector<std::uint8_t> whole_inside;
      for (int y = blocks.y; y < blocks.bottom(); ++y)
        for (int x = blocks.x; x < blocks.right(); ++x)
          whole_inside.push_back(pixels[static_cast<std::size_t>(y * image.width + x)]);
      EXPECT_EQ(inside, whole_inside);
      // One pixel more on any side lies outside `r` in the frame.
      const auto source = [&](int p, int frame_length, int image_length) {
        return static_cast<int>((2 * p + 1) * frame_length / (2 * image_length));
      };
      EXPECT_EQ(source(blocks.x, 320, image.width), r.x);
      EXPECT_EQ(source(blocks.right() - 1, 320, image.width), r.right() - 1);
      EXPECT_EQ(source(blocks.y, 200, image.height), r.y);
      EXPECT_EQ(source(blocks.bottom() - 1, 200, image.height), r.bottom() - 1);
      if (blocks.x > 0) {
        EXPECT_LT(source(blocks.x - 1, 320, image.width), r.x);
      }
      if (blocks.bottom() < image.height) {
        EXPECT_GE(source(blocks.bottom(), 200, image.height), r.bottom());
      }
    }
  }
}

TEST(PixelBlocks, cells_around_pixels_are_whole_cells_inside_the_image) {
  EXPECT_EQ(cells_around({7, 14, 1, 1}, {6, 13}, {414, 312}), (Rect{6, 13, 6, 13}));
  EXPECT_EQ(cells_around({0, 0, 414, 312}, {6, 13}, {414, 312}), (Rect{0, 0, 414, 312}));
  EXPECT_EQ(cells_around({410, 300, 4, 12}, {6, 13}, {414, 312}), (Rect{408, 299, 6, 13}));
  EXPECT_EQ(cells_around({5, 12, 2, 2}, {6, 13}, {414, 312}), (Rect{0, 0, 12, 26}));
}

// Screens of a show in an order a viewer might see them: whole changes, small changes, back.
std::vector<Frame> show_screens() {
  const ShowSettings settings = testing::show_starting_at("12:00:00");
  const TimeLine line(settings);
  std::vector<Cycles> moments = {cycles_of_seconds(0.5), cycles_of_seconds(3.0),
                                 cycles_of_seconds(8.0), cycles_of_seconds(23.0)};
  for (int i = 0; i < 3; ++i) moments.push_back(line.next_change(moments.back()));
  std::vector<Frame> frames;
  for (const Display& display : displays_at(settings, moments).displays)
    frames.push_back(render_frame(display));
  frames.push_back(frames.back());  // paused: the same screen again
  frames.push_back(frames[1]);      // seeking back to the title
  return frames;
}

struct CanvasCase {
  DrawMethod method;
  Size cells;
  Size cell_px;
};

// After every update the terminal shows what one whole image of that screen shows, and a screen
// that did not change sends nothing.
TEST(ImageCanvas, updates_leave_the_terminal_showing_the_whole_picture) {
  const std::vector<Frame> frames = show_screens();
  for (const CanvasCase c : {CanvasCase{DrawMethod::sixels, {80, 25}, {6, 13}},
                             CanvasCase{DrawMethod::sixels, {100, 30}, {10, 19}},
                             CanvasCase{DrawMethod::kitty, {80, 25}, {9, 18}},
                             CanvasCase{DrawMethod::kitty, {57, 20}, {7, 15}}}) {
    SCOPED_TRACE(std::string(c.method == DrawMethod::kitty ? "kitty " : "sixels ") +
                 std::to_string(c.cell_px.width) + " x " + std::to_string(c.cell_px.height));
    const Rect place = fit_picture({{c.cells.width, c.cells.height - 1}, c.cell_px});
    const Size image{place.width * c.cell_px.width, place.height * c.cell_px.height};
    ImageCanvas canvas(c.method, place, c.cell_px);
    PixelScreen screen(c.cells, c.cell_px);
    KittyTerminal kitty;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      SCOPED_TRACE("screen " + std::to_string(i));
      const std::string bytes = canvas.update(frames[i]);
      if (i > 0 && frames[i] == frames[i - 1]) {
        EXPECT_EQ(bytes, "");
      }
      std::vector<std::uint8_t> want;
      scale_blocks(frames[i], image, Rect::of(image), want);
      int wrong = 0;
      if (c.method == DrawMethod::kitty) {
        kitty.read(bytes);
        ASSERT_TRUE(kitty.image);
        EXPECT_EQ(kitty.image->placed_at, (Point{place.x, place.y}));
        for (std::size_t p = 0; p < want.size(); ++p)
          wrong += !(kitty.image->pixels.at(p) == palette_rgb(want[p]));
      } else {
        testing::read_sixel_stream(bytes, screen);
        for (int y = 0; y < image.height; ++y)
          for (int x = 0; x < image.width; ++x)
            wrong += !near(screen.at(place.x * c.cell_px.width + x, place.y * c.cell_px.height + y),
                           palette_rgb(want[static_cast<std::size_t>(y * image.width + x)]),
                           percent_step_error);
      }
      EXPECT_EQ(wrong, 0);
    }
    canvas.forget();
    EXPECT_NE(canvas.update(frames.back()), "") << "after the screen was cleared, all again";
  }
}

// Where the terminal does not tell its cells' size, changed cells could land elsewhere: each
// change is the whole sixel image, at the place's top left; kitty's changes are in the image's
// own pixels and still travel alone.
TEST(ImageCanvas, without_the_cell_size_sixel_changes_are_whole_images) {
  const std::vector<Frame> frames = show_screens();
  const Size assumed{10, 20};
  const Rect place = fit_picture({{80, 24}, {}});
  const std::string raster = "\"1;1;" + std::to_string(place.width * assumed.width) + ";" +
                             std::to_string(place.height * assumed.height);
  ImageCanvas sixels(DrawMethod::sixels, place, assumed, false);
  ImageCanvas kitty(DrawMethod::kitty, place, assumed, false);
  const std::string whole_kitty = kitty.update(frames[3]);
  sixels.update(frames[3]);
  const std::string next = sixels.update(frames[4]);
  std::string cursor;
  append_cursor_move(cursor, place.x, place.y);
  EXPECT_EQ(next.substr(0, cursor.size()), cursor);
  EXPECT_NE(next.find(raster), std::string::npos);
  EXPECT_LT(kitty.update(frames[4]).size() * 4, whole_kitty.size());
}

// The countdown's digits change a few rows of cells: only those travel.
TEST(ImageCanvas, a_countdown_refresh_sends_a_small_part_of_the_picture) {
  const std::vector<Frame> frames = show_screens();
  for (const DrawMethod method : {DrawMethod::sixels, DrawMethod::kitty}) {
    const Size cell_px{9, 18};
    const Rect place = fit_picture({{80, 24}, cell_px});
    ImageCanvas canvas(method, place, cell_px);
    const std::size_t whole = canvas.update(frames[3]).size();
    const std::size_t refresh = canvas.update(frames[4]).size();
    EXPECT_GT(refresh, 0u);
    EXPECT_LT(refresh * 4, whole);
  }
}

// A picture larger than the largest displays show is made smaller at its shape: a kitty image is
// still shown over the whole place, a sixel image stands centred in it, and after every update the
// terminal shows what one whole image of that size shows, and nothing beside it.
TEST(ImageCanvas, a_picture_beyond_the_largest_displays_is_made_smaller_at_its_shape) {
  // The title, the countdown (a whole change), its next screen (a small one), the title again.
  const std::vector<Frame> screens = show_screens();
  const std::vector<Frame> frames = {screens[1], screens[3], screens[4], screens[1]};
  const Rect place{2, 1, 40, 15};
  const Size cell_px{160, 320};                      // 6400 x 4800 pixels in all
  const Size image = ImageCanvas::largest_image_px;  // 5760 x 4320: the same shape
  const Point sixels_at{(place.x + 2) * cell_px.width, place.y * cell_px.height};  // 36 x 14 cells
  ImageCanvas kitty_canvas(DrawMethod::kitty, place, cell_px);
  ImageCanvas sixel_canvas(DrawMethod::sixels, place, cell_px);
  KittyTerminal kitty;
  PixelScreen screen({place.right(), place.bottom()}, cell_px);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("screen " + std::to_string(i));
    std::vector<std::uint8_t> want;
    scale_blocks(frames[i], image, Rect::of(image), want);
    kitty.read(kitty_canvas.update(frames[i]));
    ASSERT_TRUE(kitty.image);
    EXPECT_EQ(kitty.image->size, image);
    EXPECT_EQ(kitty.image->cells, place.size());
    EXPECT_EQ(kitty.image->placed_at, (Point{place.x, place.y}));
    int kitty_wrong = 0;
    for (std::size_t p = 0; p < want.size(); ++p)
      kitty_wrong += !(kitty.image->pixels.at(p) == palette_rgb(want[p]));
    EXPECT_EQ(kitty_wrong, 0);
    testing::read_sixel_stream(sixel_canvas.update(frames[i]), screen);
    int sixels_wrong = 0, beside = 0;
    for (int y = 0; y < screen.size.height; ++y)
      for (int x = 0; x < screen.size.width; ++x) {
        const Point in_image{x - sixels_at.x, y - sixels_at.y};
        if (!Rect::of(image).contains(in_image)) {
          beside += !(screen.at(x, y) == PixelScreen::unset);
          continue;
        }
        const std::uint8_t index =
            want[static_cast<std::size_t>(in_image.y) * static_cast<std::size_t>(image.width) +
                 static_cast<std::size_t>(in_image.x)];
        sixels_wrong += !near(screen.at(x, y), palette_rgb(index), percent_step_error);
      }
    EXPECT_EQ(sixels_wrong, 0);
    EXPECT_EQ(beside, 0);
  }
}

// An iTerm2 inline image as the terminal reads it: its arguments and the pixels of its file.
struct ItermImage {
  std::map<std::string, std::string> arguments;
  std::size_t file_bytes = 0;
  Size size;
  std::vector<Rgb8> pixels;
};

// The one image in `bytes`, which must be the cursor move `cursor` and then the image.
ItermImage read_iterm_image(std::string_view bytes, std::string_view cursor) {
  const std::string begin = std::string(cursor) + "\x1b]1337;File=";
  if (bytes.substr(0, begin.size()) != begin || bytes.back() != '\a')
    throw std::runtime_error("not one inline image at the cursor");
  const std::size_t colon = bytes.find(':');
  ItermImage image;
  std::string_view arguments = bytes.substr(begin.size(), colon - begin.size());
  while (!arguments.empty()) {
    const std::size_t end = std::min(arguments.find(';'), arguments.size());
    const std::string_view pair = arguments.substr(0, end);
    const std::size_t equals = pair.find('=');
    image.arguments[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
    arguments.remove_prefix(std::min(end + 1, arguments.size()));
  }
  const auto file = testing::from_base64(bytes.substr(colon + 1, bytes.size() - colon - 2));
  image.file_bytes = file.size();
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, file.data(), file.size()))
    throw std::runtime_error("the file is not a PNG");
  png.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr))
    throw std::runtime_error("the PNG does not decode");
  image.size = {static_cast<int>(png.width), static_cast<int>(png.height)};
  for (std::size_t i = 0; i < rgb.size(); i += 3)
    image.pixels.push_back({rgb[i], rgb[i + 1], rgb[i + 2]});
  return image;
}

// iTerm2 keeps no image to change: each changed screen travels once, at its own 320 x 200 whatever
// the terminal's pixels, for the terminal to scale to the place; an unchanged screen sends nothing.
TEST(ItermImage, each_changed_screen_once_at_its_own_size_scaled_to_the_place) {
  const std::vector<Frame> frames = show_screens();
  const Rect place{3, 2, 40, 15};
  std::string cursor;
  append_cursor_move(cursor, place.x, place.y);
  for (const Size cell_px : {Size{10, 20}, Size{}, Size{40, 80}}) {
    SCOPED_TRACE("cells of " + std::to_string(cell_px.width) + " x " +
                 std::to_string(cell_px.height));
    PictureCanvas canvas(DrawMethod::iterm, place, {{80, 24}, cell_px});
    for (std::size_t i = 0; i < frames.size(); ++i) {
      SCOPED_TRACE("screen " + std::to_string(i));
      const std::string bytes = canvas.image(frames[i]);
      if (i > 0 && frames[i] == frames[i - 1]) {
        EXPECT_EQ(bytes, "");
        continue;
      }
      const ItermImage image = read_iterm_image(bytes, cursor);
      ASSERT_EQ(image.arguments.count("size"), 1u);
      EXPECT_EQ(image.arguments.at("size"), std::to_string(image.file_bytes));
      EXPECT_EQ(image.arguments.at("inline"), "1");
      EXPECT_EQ(image.arguments.at("width"), "40");
      EXPECT_EQ(image.arguments.at("height"), "15");
      EXPECT_EQ(image.arguments.at("preserveAspectRatio"), "0");
      ASSERT_EQ(image.size, (Size{frames[i].width, frames[i].height}));
      int wrong = 0;
      for (std::size_t p = 0; p < image.pixels.size(); ++p)
        wrong += !(image.pixels[p] == palette_rgb(frames[i].indices[p]));
      EXPECT_EQ(wrong, 0);
    }
    canvas.forget_image();
    EXPECT_NE(canvas.image(frames.back()), "") << "after the screen was cleared, all again";
  }
}

}  // namespace
}  // namespace intro
