#include "host/web/web_presenter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string_view>

#include "display/frame_change.h"
#include "display/palette.h"
#include "host/web/link_seconds.h"
#include "host/web/page_bridge.h"

namespace intro::web {

namespace {

// A display's usual refresh. A changed screen a refresh or more after the last picture is painted
// at once, and the browser shows it in its next frame; one that comes sooner waits for that frame,
// so that there is at most one picture a frame.
constexpr LivePacer::WallClock::duration usual_refresh =
    std::chrono::duration_cast<LivePacer::WallClock::duration>(std::chrono::seconds(1)) / 60;
using Milliseconds = std::chrono::duration<double, std::milli>;
constexpr int no_catch_up_gap = 1;

// The browser's names of the keys that have no character (KeyboardEvent.key).
struct PageKeyName {
  NamedKey key;
  std::string_view name;
};
constexpr PageKeyName page_key_names[] = {{NamedKey::left, "ArrowLeft"},
                                          {NamedKey::right, "ArrowRight"},
                                          {NamedKey::home, "Home"},
                                          {NamedKey::escape, "Escape"}};

// A key as the browser names it; characters come as the keyboard's layout types them.
std::optional<Key> key_of_page(std::string_view name) {
  for (const PageKeyName& k : page_key_names)
    if (k.name == name) return Key{0, k.key};
  if (name.size() == 1) return Key{static_cast<unsigned char>(name.front())};
  return std::nullopt;
}

std::string page_name_of(Key key) {
  for (const PageKeyName& k : page_key_names)
    if (key.named == k.key) return std::string(k.name);
  return std::string(1, static_cast<char>(key.character));  // the key map's characters are ASCII
}

// The page does these itself, and says so in its own words.
std::string_view page_help_of(const KeyBinding& binding) {
  switch (binding.action) {
    case PlayerAction::screenshot:
      return "download the screen as intro-SS.ss.png";
    case PlayerAction::fullscreen:
      return "fullscreen on / off";
    default:
      return binding.help;
  }
}

// The text screen as a screen reader reads it: one line a row that holds anything.
std::string text_lines(const TextScreen& text) {
  std::string lines;
  for (int row = 1; row <= TextScreen::rows; ++row) {
    std::string line;
    for (int column = 1; column <= TextScreen::columns; ++column) {
      const std::uint8_t code = text.at(column, row).code;
      line += code >= ' ' && code <= '~' ? static_cast<char>(code) : ' ';
    }
    line.erase(line.find_last_not_of(' ') + 1);
    if (line.empty()) continue;
    if (!lines.empty()) lines += '\n';
    lines += line;
  }
  return lines;
}

// The picture's part `rect` in RGBA, the rest of `rgba` left as it was.
void colour_rect(const Frame& frame, Rect rect, std::vector<std::uint8_t>& rgba) {
  const PaletteColours& colours = palette_colours();
  for (int y = rect.y; y < rect.bottom(); ++y) {
    std::uint8_t* out = rgba.data() + (static_cast<std::size_t>(y) * frame.width + rect.x) * 4;
    for (int x = rect.x; x < rect.right(); ++x, out += 4) {
      const Rgb8 c = colours[frame.at(x, y)];
      out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = 255;
    }
  }
}

}  // namespace

void Canvas::paint(const Display& display) {
  render_frame(display, frame_);
  const Rect changed = changed_rect(shown_, frame_);
  std::swap(shown_, frame_);
  if (changed.empty()) return;
  if (changed == Rect::of({shown_.width, shown_.height}))
    colour_bytes(shown_.indices, true, rgba_);
  else
    colour_rect(shown_, changed, rgba_);
  paint_canvas(rgba_.data(), shown_.width, shown_.height, changed);
}

WebPresenter::WebPresenter(const LiveSettings& live, const TimeLine& time_line, Canvas& canvas)
    : control_(live, time_line, usual_refresh, no_catch_up_gap), canvas_(canvas) {
  report_length(seconds_of(time_line.length()));
  for (const TimeLine::SceneStart& start : time_line.scene_starts())
    report_scene(start.name, seconds_of(start.at));
  for (const KeyBinding& binding : key_bindings())
    report_key(page_name_of(binding.key), binding.label, page_help_of(binding));
}

void WebPresenter::show_until(const Display& display, Cycles until) {
  control_.enter_stretch(until);
  wait_for_stretch(display);
  if (!control_.paused()) control_.pacer().carry_on_after_stall(until);
}

void WebPresenter::finish(const Display& display, Cycles at) {
  // The viewer may hold the end, paused there.
  control_.enter_stretch(at);
  wait_for_stretch(display);
  if (wants_paint(display)) paint(display);
  report_where();
}

// Returns once the stretch of show time is over on the wall clock. A changed screen is painted
// (see usual_refresh); otherwise the wait is a timer's until the stretch is due, ended early by a
// command, and while paused a command alone ends it, so that a screen that holds still costs the
// browser nothing.
void WebPresenter::wait_for_stretch(const Display& display) {
  for (;;) {
    if (take_commands()) report_where();
    const std::optional<LivePacer::WallClock::time_point> due = control_.stretch_due();
    const auto now = LivePacer::WallClock::now();
    if (due && now >= *due) return;
    if (wants_paint(display)) {
      if (!in_frame_ && now < control_.pacer().next_present()) {
        await_animation_frame();
        in_frame_ = true;
        continue;
      }
      paint(display);
      control_.pacer().presented(now);
      report_where();
    }
    in_frame_ = false;
    if (due)
      await_command(Milliseconds(*due - now).count());
    else
      await_command();
  }
}

// A seek leaves the show at once; the commands after it wait in the page's queue for the moment
// it lands on. Says whether there were any.
bool WebPresenter::take_commands() {
  bool any = false;
  for (PageCommand command = take_command(); command.kind != PageCommand::Kind::none;
       command = take_command()) {
    any = true;
    if (command.kind == PageCommand::Kind::seek) {
      const double length_s = seconds_of(control_.time_line().length());
      if (std::isfinite(command.seconds))
        control_.seek_to(cycles_of_seconds(std::clamp(command.seconds, 0.0, length_s)));
    } else if (const std::optional<Key> key = key_of_page(command.key)) {
      press(*key);
    }
  }
  return any;
}

void WebPresenter::press(Key key) {
  const std::optional<PlayerAction> action = action_of(key);
  if (!action) return;
  switch (*action) {
    case PlayerAction::screenshot:
      return save_screenshot(seconds_of(control_.position()));
    case PlayerAction::fullscreen:
      return toggle_fullscreen();
    case PlayerAction::list_keys:
      return show_keys();
    default:
      return control_.act(*action);
  }
}

bool WebPresenter::wants_paint(const Display& display) const {
  return !painted_ || display.changes() != painted_changes_ || control_.jumps() != painted_jumps_;
}

void WebPresenter::paint(const Display& display) {
  canvas_.paint(display);
  painted_ = true;
  painted_changes_ = display.changes();
  painted_jumps_ = control_.jumps();
  std::string text = display.kind() == ScreenKind::text ? text_lines(display.text()) : "";
  if (text == text_reported_) return;
  report_text(text);
  text_reported_ = std::move(text);
}

void WebPresenter::report_where() {
  const Cycles at = control_.position();
  const TimeLine& line = control_.time_line();
  report_state({seconds_of(at), control_.paused(), control_.speed(), control_.loops(),
                line.scene_at(at), link_seconds(line, at)});
}

}  // namespace intro::web
