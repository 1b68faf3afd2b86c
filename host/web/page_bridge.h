#pragma once
#include <cstdint>

// What the show asks of the page around it; the page's own script (page.js) does the rest.
namespace intro::web {

// Puts an RGBA picture of `width` x `height` pixels on the page's canvas.
void paint_canvas(const std::uint8_t* rgba, int width, int height);

// Hands control back to the browser until it is about to draw its next frame.
void await_animation_frame();

// Tells the page how far the show has come, in seconds of show time: the screen on the canvas is
// the one shown from then on.
void report_show_time(double seconds);

// Shows a problem that stops the show (a bad option in the address, a run-time error).
void report_problem(const char* message);

}  // namespace intro::web
