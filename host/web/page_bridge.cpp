#include "host/web/page_bridge.h"

#include <emscripten/emscripten.h>

// The page's script defines `introPage` (page.js) before the module starts. The bodies are
// JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, js_paint_canvas, (const std::uint8_t* rgba, int width, int height), {
  introPage.paint(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});

// emscripten_sleep is clamped to 4 ms or more and knows nothing of the display's refresh.
EM_ASYNC_JS(void, js_await_animation_frame, (), {
  await new Promise(resolve => requestAnimationFrame(resolve));
});

EM_JS(void, js_report_show_time, (double seconds), { introPage.showTime(seconds); });

EM_JS(void, js_report_problem, (const char* message), { introPage.problem(UTF8ToString(message)); });
// clang-format on

namespace intro::web {

void paint_canvas(const std::uint8_t* rgba, int width, int height) {
  js_paint_canvas(rgba, width, height);
}
void await_animation_frame() {
  js_await_animation_frame();
}
void report_show_time(double seconds) {
  js_report_show_time(seconds);
}
void report_problem(const char* message) {
  js_report_problem(message);
}

}  // namespace intro::web
