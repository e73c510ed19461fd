// Packing and unpacking memo-sized texts inside one process (no start-up), on the texts
// of make_texts.py in the directory $LHA_BENCH_TEXTS (bench/lha/run makes them).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "lha/bit_stream.h"
#include "lha/decoder.h"
#include "lha/encoder.h"
#include "lha/memory_streams.h"

namespace {

std::string text_of(int size) {
    const char* dir = std::getenv("LHA_BENCH_TEXTS");
    std::ifstream in(
        std::string(dir != nullptr ? dir : ".") + "/memo-" + std::to_string(size) + "-0.txt",
        std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void BM_pack(benchmark::State& state) {
    const std::string text = text_of(static_cast<int>(state.range(0)));
    if (text.empty()) {
        state.SkipWithError("no texts: set LHA_BENCH_TEXTS (bench/lha/run does)");
        return;
    }
    std::size_t packed = 0;
    for (auto _ : state) {
        std::string p = lha::encode_lz(text);
        packed = p.size();
        benchmark::DoNotOptimize(p);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["packed"] = static_cast<double>(packed);
}

void BM_unpack(benchmark::State& state) {
    const std::string text = text_of(static_cast<int>(state.range(0)));
    if (text.empty()) {
        state.SkipWithError("no texts: set LHA_BENCH_TEXTS (bench/lha/run does)");
        return;
    }
    const std::string packed = lha::encode_lz(text);
    lha::NullSink sink;
    for (auto _ : state) {
        lha::BytesSource in(packed);
        benchmark::DoNotOptimize(
            lha::decode_lz(lha::lz_params(lha::Method::lh5), in, packed.size(), text.size(), sink));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(BM_pack)->Arg(200)->Arg(1000)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_unpack)->Arg(200)->Arg(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
