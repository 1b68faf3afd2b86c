/*
 * Carries calls between the C++ player and the page's `introPage` object. Each C++ function breaks
 * its arguments into numbers and pointers into the module's memory, and a JavaScript body rebuilds
 * strings and objects from them. Reports go one way and return at once; commands are polled with
 * take_command, and await_command suspends the C++ stack so that the browser can run meanwhile.
 */
#include "host/web/page_bridge.h"

#include <emscripten/emscripten.h>

#include <array>
#include <limits>

// The page's script defines `introPage` (page.js) before the module starts. The bodies are
// JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, js_paint_canvas, (const std::uint8_t* rgba, int width, int height, int x, int y,
                              int changed_width, int changed_height), {
  introPage.paint(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height,
                  {x, y, width: changed_width, height: changed_height});
});

// A delay of Infinity waits for a command alone.
EM_ASYNC_JS(void, js_await_command, (double delay_ms), { await introPage.commandArrives(delay_ms); });

// 0: none; 1: a key, its name in `key`; 2: a seek to `*seconds`.
EM_JS(int, js_take_command, (char* key, int key_size, double* seconds), {
  const command = introPage.takeCommand();
  if (!command) return 0;
  if ('seek' in command) {
    // HEAPF64 is indexed in doubles, not bytes, so the address is divided by 8: byte 4096 is
    // element 512.
    HEAPF64[seconds >> 3] = command.seek;
    return 2;
  }
  stringToUTF8(command.key, key, key_size);
  return 1;
});

EM_JS(void, js_report_length, (double seconds), { introPage.length(seconds); });

EM_JS(void, js_report_scene, (const char* name, int name_size, double at_s), {
  introPage.scene(UTF8ToString(name, name_size), at_s);
});

EM_JS(void, js_report_key, (const char* page_name, int page_name_size, const char* label,
                            int label_size, const char* help, int help_size), {
  introPage.key(UTF8ToString(page_name, page_name_size), UTF8ToString(label, label_size),
                UTF8ToString(help, help_size));
});

EM_JS(void, js_report_clock_start, (const char* text, int size), {
  introPage.clockStart(UTF8ToString(text, size));
});

// A C++ bool arrives in JavaScript as a number; `!!` makes it a true boolean for the page.
EM_JS(void, js_report_state, (double position_s, bool paused, double speed, bool loop,
                              const char* scene, int scene_size, double link_s), {
  introPage.state({position: position_s, paused: !!paused, speed, loop: !!loop,
                   scene: UTF8ToString(scene, scene_size), link: link_s});
});

EM_JS(void, js_report_text, (const char* lines, int size), {
  introPage.text(UTF8ToString(lines, size));
});

EM_JS(void, js_save_screenshot, (double position_s), { introPage.saveScreenshot(position_s); });
EM_JS(bool, js_fullscreen_on, (), { return !!document.fullscreenElement; });
EM_JS(void, js_toggle_fullscreen, (), { introPage.toggleFullscreen(); });
EM_JS(void, js_show_keys, (bool shown), { introPage.showKeys(!!shown); });

EM_JS(void, js_report_problem, (const char* message), { introPage.problem(UTF8ToString(message)); });
// clang-format on

namespace intro::web {

namespace {
// The sizes travel with the pointers because a string_view need not end in a zero byte; without
// them UTF8ToString would read on past the text.
int size_of(std::string_view text) {
  return static_cast<int>(text.size());
}
}  // namespace

// The JavaScript side wraps the whole picture, width * height * 4 bytes, in a view of the module's
// memory without copying it; `changed` only tells the page which part is new.
void paint_canvas(const std::uint8_t* rgba, int width, int height, Rect changed) {
  js_paint_canvas(rgba, width, height, changed.x, changed.y, changed.width, changed.height);
}
void await_command(double delay_ms) {
  js_await_command(delay_ms);
}
void await_command() {
  js_await_command(std::numeric_limits<double>::infinity());
}

// The buffer takes a key name of up to 31 bytes and its terminating zero; stringToUTF8 cuts a
// longer one. `seconds` is written only for a seek. An empty queue gives Kind::none, on which a
// caller draining the queue can stop.
PageCommand take_command() {
  std::array<char, 32> key{};
  double seconds = 0;
  switch (js_take_command(key.data(), static_cast<int>(key.size()), &seconds)) {
    case 1:
      return {PageCommand::Kind::key, key.data(), 0};
    case 2:
      return {PageCommand::Kind::seek, "", seconds};
    default:
      return {};
  }
}

void report_length(double seconds) {
  js_report_length(seconds);
}
void report_scene(std::string_view name, double at_s) {
  js_report_scene(name.data(), size_of(name), at_s);
}
void report_key(std::string_view page_name, std::string_view label, std::string_view help) {
  js_report_key(page_name.data(), size_of(page_name), label.data(), size_of(label), help.data(),
                size_of(help));
}
void report_clock_start(std::string_view time_of_day) {
  js_report_clock_start(time_of_day.data(), size_of(time_of_day));
}
void report_state(const PlayerState& state) {
  js_report_state(state.position_s, state.paused, state.speed, state.loop, state.scene.data(),
                  size_of(state.scene), state.link_s);
}
void report_text(std::string_view lines) {
  js_report_text(lines.data(), size_of(lines));
}
void save_screenshot(double position_s) {
  js_save_screenshot(position_s);
}
// Asks the document afresh on each call, so a change made outside toggle_fullscreen is seen too.
bool fullscreen_on() {
  return js_fullscreen_on();
}
void toggle_fullscreen() {
  js_toggle_fullscreen();
}
void show_keys(bool shown) {
  js_show_keys(shown);
}
// No size is passed here, so `message` must end in a zero byte.
void report_problem(const char* message) {
  js_report_problem(message);
}

}  // namespace intro::web
