// Generating the plug-in unit should grow linearly with the number of menus and buttons: each
// item adds a fixed number of pieces to one buffer.
#include "generator/Generator.h"
#include "generator/PluginDescription.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// n menus, every other one under the menu before it, and n buttons on two toolbars.
halvex::PluginDescription describe(std::int64_t n, bool interactive) {
    halvex::PluginDescription d;
    d.style = interactive ? halvex::PluginStyle::Interactive : halvex::PluginStyle::Simple;
    d.cgbName = d.cgbVersion = interactive;
    d.lstMenus.reserve(static_cast<std::size_t>(n));
    d.lstButtons.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
        const std::string id = std::to_string(i);
        const std::string parent = i % 2 ? "mnuItem" + std::to_string(i - 1) : "";
        d.lstMenus.push_back(halvex::makeMenuDefinition("mnuItem" + id, "Item " + id,
                                                        static_cast<std::int32_t>(i),
                                                        "Hint of item " + id, parent));
        d.lstButtons.push_back({i % 2 ? "Second Toolbar" : "Standard Toolbar", "btnItem" + id,
                                static_cast<std::int32_t>(i), "Hint of button " + id});
    }
    return d;
}

void generateUnit(benchmark::State &state, bool interactive) {
    const halvex::PluginDescription d = describe(state.range(0), interactive);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = halvex::buildUnitText(d);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["unit_bytes"] = static_cast<double>(bytes);
}

void simpleUnit(benchmark::State &state) {
    generateUnit(state, false);
}
void interactiveUnit(benchmark::State &state) {
    generateUnit(state, true);
}

} // namespace

BENCHMARK(simpleUnit)
    ->RangeMultiplier(10)
    ->Range(10, 100000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
BENCHMARK(interactiveUnit)
    ->RangeMultiplier(10)
    ->Range(10, 100000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
