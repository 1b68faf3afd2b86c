// How fast the core does its work: the whole show on the virtual clock, one number printed, one
// frame rendered for a host.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "display/frame.h"
#include "display/number_format.h"
#include "display/text_output.h"
#include "host/headless/headless_presenter.h"
#include "intro/show.h"

namespace intro {
namespace {

constexpr Cycles noon = Cycles{43200} * timer_hz;

void whole_show_headless(benchmark::State& state) {
  ShowSettings settings;
  settings.start_of_day = noon;
  settings.pixel_read_cost = state.range(0) ? cycles_of_microseconds(default_pace_us) : 0;
  for (auto _ : state) {
    HeadlessPresenter presenter;
    benchmark::DoNotOptimize(run_show(presenter, settings));
  }
}
BENCHMARK(whole_show_headless)->Arg(1)->Arg(0)->ArgName("paced")->Unit(benchmark::kMillisecond);

// Values such as the countdown prints: a minute down to zero in steps of about 1/18 s.
void format_single_countdown(benchmark::State& state) {
  std::vector<float> values;
  for (int i = 0; i < 1093; ++i) values.push_back(60.0f - static_cast<float>(i) * 0.0549254f);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(format_single(values[i]));
    i = (i + 1) % values.size();
  }
}
BENCHMARK(format_single_countdown);

// Any finite single: large and tiny exponents need the longest exact expansions.
void format_single_any(benchmark::State& state) {
  std::mt19937 random(42);
  std::vector<float> values;
  while (values.size() < 4096) {
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (std::isfinite(f)) values.push_back(f);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(format_single(values[i]));
    i = (i + 1) % values.size();
  }
}
BENCHMARK(format_single_any);

void render_frame_of(benchmark::State& state, ScreenKind kind) {
  Display display;
  if (kind == ScreenKind::graphics) {
    set_graphics_mode(display);
    print_text_line(display, "Vornakel");
  } else {
    set_text_mode(display);
    print_text_line(display, "Bye");
  }
  Frame frame;
  for (auto _ : state) {
    render_frame(display, frame);
    benchmark::DoNotOptimize(frame.indices.data());
  }
}
BENCHMARK_CAPTURE(render_frame_of, graphics, ScreenKind::graphics);
BENCHMARK_CAPTURE(render_frame_of, text, ScreenKind::text);

}  // namespace
}  // namespace intro
