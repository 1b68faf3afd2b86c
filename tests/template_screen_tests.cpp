#include <gtest/gtest.h>

#include "display/exit_status.h"
#include "host/player/live_player.h"
#include "host/template/template_screen.h"
#include "test_support.h"

namespace intro {
namespace {

// The new host's starting point plays the show's last seconds on the wall clock to its end.
TEST(TemplateScreen, plays_the_end_of_the_show_on_the_wall_clock) {
  const ShowSettings settings = testing::show_starting_at("12:00:00");
  const TimeLine line(settings);
  LiveSettings live;
  live.speed = 4;
  live.start_at = line.length() - cycles_of_seconds(1.0);
  TemplateScreen screen;
  LivePlayer player(screen, live, line, {});
  EXPECT_EQ(player.play(settings), exit_success);
  EXPECT_EQ(screen.shown(), render_frame(Display{})) << "the display as found, at the end";
  EXPECT_EQ(screen.status().scene, "end");
}

}  // namespace
}  // namespace intro
