#include "host/web/web_screen.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string_view>

#include "display/palette.h"
#include "host/web/link_seconds.h"

namespace intro::web {

namespace {

// At most one picture a frame of the browser's, on a display of the usual refresh.
constexpr LiveScreen::WallClock::duration usual_refresh =
    std::chrono::duration_cast<LiveScreen::WallClock::duration>(std::chrono::seconds(1)) / 60;
using Milliseconds = std::chrono::duration<double, std::milli>;

// The browser's names of the keys that have no character (KeyboardEvent.key); the page names
// Alt+Enter itself, since the browser names only the Enter.
struct PageKeyName {
  NamedKey key;
  std::string_view name;
};
constexpr PageKeyName page_key_names[] = {
    {NamedKey::left, "ArrowLeft"},      {NamedKey::right, "ArrowRight"},
    {NamedKey::home, "Home"},           {NamedKey::escape, "Escape"},
    {NamedKey::backspace, "Backspace"}, {NamedKey::f11, "F11"},
    {NamedKey::alt_enter, "Alt+Enter"},
};

// A key as the page names it; characters come as the keyboard's layout types them.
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

// A seek to `seconds` of the scrubber, held within the show; none for a place that is no number.
std::optional<ScreenEvent> seek_event(double seconds, const TimeLine& time_line) {
  if (!std::isfinite(seconds)) return std::nullopt;
  ScreenEvent event{.kind = ScreenEvent::Kind::seek};
  event.seek_to = cycles_of_seconds(std::clamp(seconds, 0.0, seconds_of(time_line.length())));
  return event;
}

std::optional<ScreenEvent> key_event(std::string_view name) {
  const std::optional<Key> key = key_of_page(name);
  if (!key) return std::nullopt;
  return ScreenEvent{.kind = ScreenEvent::Kind::key, .key = *key};
}

}  // namespace

Canvas::Canvas() {
  const Frame found = render_frame(Display{});
  paint(found, Rect::of({found.width, found.height}));
}

void Canvas::paint(const Frame& frame, Rect changed) {
  const std::size_t bytes = frame.indices.size() * 4;
  if (rgba_.size() != bytes || changed == Rect::of({frame.width, frame.height}))
    colour_bytes(frame.indices, true, rgba_);
  else
    colour_rect(frame, changed, rgba_);
  paint_canvas(rgba_.data(), frame.width, frame.height, changed);
}

WebScreen::WebScreen(Canvas& canvas, const TimeLine& time_line)
    : canvas_(canvas), time_line_(time_line) {
  report_length(seconds_of(time_line.length()));
  for (const TimeLine::SceneStart& start : time_line.scene_starts())
    report_scene(start.name, seconds_of(start.at));
  for (const KeyBinding& binding : key_bindings())
    report_key(page_name_of(binding.key), binding.label, page_help_of(binding));
}

LiveScreen::WallClock::duration WebScreen::present_interval() const {
  return usual_refresh;
}

void WebScreen::present(const Display& display, const Frame& frame, Rect changed) {
  canvas_.paint(frame, changed);
  std::string text = display.kind() == ScreenKind::text ? text_lines(display.text()) : "";
  if (text == text_reported_) return;
  report_text(text);
  text_reported_ = std::move(text);
}

// The page's bar shows the position itself, and the page tells its own messages: it is told
// where the show stands when that changes, and when the list of keys comes and goes.
void WebScreen::show_status(const PlayerStatus& status) {
  const bool keys = status.shows == PlayerStatus::Shows::keys;
  if (keys != keys_shown_) show_keys(keys);
  keys_shown_ = keys;
  const PlayerState state{seconds_of(status.position),
                          status.paused,
                          status.speed,
                          status.loop,
                          status.scene,
                          link_seconds(time_line_, status.position)};
  if (reported_ == state) return;
  report_state(state);
  reported_ = state;
}

ScreenEvent WebScreen::wait_until(std::optional<WallClock::time_point> wake) {
  if (std::optional<ScreenEvent> event = next_command()) return *event;
  const WallClock::time_point now = WallClock::now();
  if (wake && *wake <= now) return {};
  if (wake)
    await_command(Milliseconds(*wake - now).count());
  else
    await_command();
  return next_command().value_or(ScreenEvent{});
}

bool WebScreen::fullscreen() const {
  return fullscreen_on();
}

void WebScreen::toggle_fullscreen() {
  web::toggle_fullscreen();
}

// The page's oldest command the show takes, skipping those it does not.
std::optional<ScreenEvent> WebScreen::next_command() {
  for (PageCommand command = take_command(); command.kind != PageCommand::Kind::none;
       command = take_command()) {
    const std::optional<ScreenEvent> event = command.kind == PageCommand::Kind::seek
                                                 ? seek_event(command.seconds, time_line_)
                                                 : key_event(command.key);
    if (event) return event;
  }
  return std::nullopt;
}

std::string save_page_screenshot(const Frame&, Cycles at) {
  save_screenshot(seconds_of(at));
  return "";
}

}  // namespace intro::web
