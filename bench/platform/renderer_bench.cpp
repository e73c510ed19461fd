// The terminal renderer on a main screen: a full redraw and a one-cell change, in time
// and in bytes written a frame, for 24-bit and 256-colour terminals.
#include <benchmark/benchmark.h>

#include "bench/platform/screen_fixture.h"
#include "platform/pc98/compositor.h"
#include "platform/pc98/graphics.h"
#include "platform/pc98/text_vram.h"
#include "platform/terminal/terminal_renderer.h"

namespace {

platform::TerminalFeatures features(bool direct) {
    platform::TerminalFeatures f;
    f.colours = direct ? platform::TerminalFeatures::Colours::direct
                       : platform::TerminalFeatures::Colours::palette256;
    f.synchronized = true;
    return f;
}

void full_redraw(benchmark::State& state) {
    bench::draw_main_screen();
    platform::Compositor compositor;
    platform::Frame frame;
    platform::TerminalRenderer renderer;
    renderer.set_features(features(state.range(0) == 1));
    std::size_t bytes = 0;
    for (auto _ : state) {
        renderer.invalidate();
        compositor.compose(platform::text_vram(), platform::graphics(), frame);
        bytes = renderer.render(frame).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes_per_frame"] = static_cast<double>(bytes);
}
BENCHMARK(full_redraw)->Arg(1)->Arg(0)->ArgName("direct_colour");

void one_cell_change(benchmark::State& state) {
    bench::draw_main_screen();
    platform::Compositor compositor;
    platform::Frame frame;
    platform::TerminalRenderer renderer;
    renderer.set_features(features(state.range(0) == 1));
    compositor.compose(platform::text_vram(), platform::graphics(), frame);
    renderer.render(frame);
    platform::TextVram& vram = platform::text_vram();
    const int at = platform::TextVram::offset(5, 30);
    std::size_t bytes = 0;
    bool flip = false;
    for (auto _ : state) {
        vram.characters[at] = flip ? 'A' : 'B';
        flip = !flip;
        compositor.compose(vram, platform::graphics(), frame);
        bytes = renderer.render(frame).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes_per_frame"] = static_cast<double>(bytes);
}
BENCHMARK(one_cell_change)->Arg(1)->Arg(0)->ArgName("direct_colour");

// A pass of the main menu with nothing new: the key bar drawn again (the graphics change
// but their pixels do not), composed, nothing to write.
void idle_pass(benchmark::State& state) {
    bench::draw_main_screen();
    platform::Compositor compositor;
    platform::Frame frame;
    platform::TerminalRenderer renderer;
    renderer.set_features(features(true));
    compositor.compose(platform::text_vram(), platform::graphics(), frame);
    renderer.render(frame);
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i)
            bench::draw_key_bar_box(i);
        compositor.compose(platform::text_vram(), platform::graphics(), frame);
        bytes = renderer.render(frame).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes_per_frame"] = static_cast<double>(bytes);
}
BENCHMARK(idle_pass);

}  // namespace

BENCHMARK_MAIN();
