// The add-in runtime's costs: FindMenu per lookup as the menu grows (it must stay flat),
// inserting and removing many menu items (linear), a button on a toolbar, one add-in load
// + entry + unload against a bare dlopen + dlsym + dlclose of the same library, and the same
// cycle for the Tools add-in as the wizard writes it, built by Free Pascal, against the C++ one
// (examples/addins/tools).
//
//   scripts/build.sh release addin_bench && build/release/bin/addin_bench
//
// After the figures it prints ratios with their goals: FindMenu at 10^5 items against 10^2
// (at most 2x), InsertMenu + RemoveMenu per item and InsertButton + RemoveButton per button on
// one toolbar, each at 10^5 against 10^2 (at most 2x), the load cycle against the bare dlopen
// (at most 1.3x), and the Pascal Tools add-in's cycle against the C++ one's (at most 2x).
#include "addin/AddinManager.h"
#include "addin/ToolServices.h"
#include "platform/Menus.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <iostream>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace halvex;

namespace {

QApplication *application() {
    static int argc = 1;
    static char name[] = "addin_bench";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    return app;
}

// A host: a menu with the usual top-level items, loaded into a manager.
struct Host {
    TMenu menu;
    THalvexAddinManager manager;
    QWidget controlBar;

    Host() {
        for (const char *caption : {"&File", "&Edit", "&Tools", "&Help"}) {
            auto *item = new TMenuItem;
            item->SetCaption(caption);
            // "mnuTools": where the Tools add-ins look for the host's Tools menu.
            std::string name = std::string("mnu") + (caption + 1);
            item->SetName(name);
            menu.Items()->Add(item);
        }
        manager.SetMenu(&menu);
        manager.SetControlBar(&controlBar);
        manager.Loaded();
    }
    THToolServices &services() { return *manager.ToolServices(); }
};

void findMenu(benchmark::State &state) {
    application();
    Host host;
    const int count = static_cast<int>(state.range(0));
    std::vector<HString> names;
    for (int i = 0; i < count; ++i) {
        const std::string caption = "Item" + std::to_string(i);
        host.services().InsertMenu(i, nullptr, StringToHString(caption), {});
        // Every lookup asks for another item, spread over the whole list, in other letter case.
        if (i % (count / 64 + 1) == 0)
            names.push_back(StringToHString("MNUITEM" + std::to_string(i)));
    }
    size_t next = 0;
    for (auto _ : state) {
        THMenuItem *found = host.services().FindMenu(names[next]);
        benchmark::DoNotOptimize(found);
        next = (next + 1) % names.size();
    }
    state.SetItemsProcessed(state.iterations());
}
// The sizes a scale goal compares, 10^2 to 10^5, each taken five times: at 10^5 a run is one or
// two iterations, and the ratios use the medians.
void scaleSizes(benchmark::internal::Benchmark *benchmark) {
    benchmark->RangeMultiplier(10)->Range(100, 100000)->Repetitions(5)->ReportAggregatesOnly(true);
}
BENCHMARK(findMenu)->Apply(scaleSizes);

// What a round of many items costs beside its time: heap bytes per live item and minor page
// faults per item. Instructions per item stay flat (callgrind says so); when the time per item
// still grows with the count, these show how much of the growth is the memory system's. Items
// and their wrappers take slots of pools that grow by 1,024 at a time, so at 10^2 the bytes count
// only what Qt allocates for an item, the pools' slots being there already.
struct MemoryFigures {
    static long minorFaults() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    }
    static std::size_t heapInUse() {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    }

    std::size_t heapBefore = heapInUse();
    std::size_t bytesPerItem = 0;
    long faultsBefore = 0;

    // Called with every item alive, in the untimed first round.
    void allInserted(int count) {
        bytesPerItem = (heapInUse() - heapBefore) / static_cast<std::size_t>(count);
    }
    void timingStarts() { faultsBefore = minorFaults(); }
    void report(benchmark::State &state, int count) const {
        state.counters["bytes/item"] = static_cast<double>(bytesPerItem);
        state.counters["faults/item"] = static_cast<double>(minorFaults() - faultsBefore) /
                                        static_cast<double>(state.iterations() * count);
    }
};

// Inserts `count` menu items at the end of the top level, each with its own caption, made as it
// goes (an array of 10^5 captions would be 25 MB of the benchmark's own in the caches).
void insertMenus(THToolServices &services, std::vector<THMenuItem *> &items) {
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i] =
            services.InsertMenu(1000000, nullptr, StringToHString("Item" + std::to_string(i)), {});
}

void removeMenus(THToolServices &services, const std::vector<THMenuItem *> &items) {
    for (THMenuItem *item : items)
        services.RemoveMenu(item);
}

void insertAndRemoveMenus(benchmark::State &state) {
    application();
    Host host;
    const int count = static_cast<int>(state.range(0));
    std::vector<THMenuItem *> items(static_cast<size_t>(count));
    // A first round out of the timing, so that the heap has grown to its size before it counts.
    MemoryFigures memory;
    insertMenus(host.services(), items);
    memory.allInserted(count);
    removeMenus(host.services(), items);
    memory.timingStarts();
    for (auto _ : state) {
        insertMenus(host.services(), items);
        removeMenus(host.services(), items);
    }
    state.SetItemsProcessed(state.iterations() * count);
    memory.report(state, count);
}
BENCHMARK(insertAndRemoveMenus)->Apply(scaleSizes)->Unit(benchmark::kMillisecond);

// The floor under the one above: the same menu items made, appended and freed without the
// runtime, so that what the runtime adds per item can be told from what 10^5 Qt objects cost.
void insertBareItems(TMenu &menu, std::vector<TMenuItem *> &items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto *item = new TMenuItem;
        item->SetName("mnuItem" + std::to_string(i));
        item->SetCaption(QStringLiteral("Item"));
        menu.Items()->Add(item);
        items[i] = item;
    }
}

void removeBareItems(TMenu &menu, const std::vector<TMenuItem *> &items) {
    for (TMenuItem *item : items) {
        menu.Items()->Remove(item);
        delete item;
    }
}

void menuItemsWithoutRuntime(benchmark::State &state) {
    application();
    Host host;
    const int count = static_cast<int>(state.range(0));
    std::vector<TMenuItem *> items(static_cast<size_t>(count));
    MemoryFigures memory;
    insertBareItems(host.menu, items);
    memory.allInserted(count);
    removeBareItems(host.menu, items);
    memory.timingStarts();
    for (auto _ : state) {
        insertBareItems(host.menu, items);
        removeBareItems(host.menu, items);
    }
    state.SetItemsProcessed(state.iterations() * count);
    memory.report(state, count);
}
BENCHMARK(menuItemsWithoutRuntime)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);

void insertAndRemoveButton(benchmark::State &state) {
    application();
    Host host;
    const HString toolbar = StringToHString("Standard");
    const HString hint = StringToHString("A button");
    for (int i = 0; i < state.range(0); ++i)
        host.services().InsertButton(i, toolbar, hint, {});
    for (auto _ : state) {
        THButtonItem *button = host.services().InsertButton(0, toolbar, hint, {});
        host.services().RemoveButton(button);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(insertAndRemoveButton)->Arg(0)->Arg(10)->Arg(100);

// n buttons onto one toolbar at the positions a generated add-in gives them, then all taken away
// again, each followed by the turn of the event loop that a host runs after an add-in's call:
// it lines up and fits the toolbar once, and delivers the events Qt posted for the buttons
// (which Qt would otherwise look through for every button deleted).
void insertAndRemoveButtons(benchmark::State &state) {
    application();
    Host host;
    const int count = static_cast<int>(state.range(0));
    const HString toolbar = StringToHString("Standard");
    std::vector<THButtonItem *> buttons(static_cast<size_t>(count));
    auto round = [&] {
        for (int i = 0; i < count; ++i)
            buttons[static_cast<size_t>(i)] = host.services().InsertButton(
                i, toolbar, StringToHString("Button " + std::to_string(i)), {});
        QCoreApplication::processEvents();
        for (THButtonItem *button : buttons)
            host.services().RemoveButton(button);
        QCoreApplication::processEvents();
    };
    // The first round out of the timing, as for the menu items.
    round();
    for (auto _ : state)
        round();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(insertAndRemoveButtons)->Apply(scaleSizes)->Unit(benchmark::kMillisecond);

void bareDlopen(benchmark::State &state) {
    for (auto _ : state) {
        void *handle = dlopen(HALVEX_BENCH_ADDIN, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            state.SkipWithError(dlerror());
            break;
        }
        benchmark::DoNotOptimize(dlsym(handle, HalvexAddinManagerExportProc));
        dlclose(handle);
    }
}
BENCHMARK(bareDlopen);

// Loads the add-in at `path`, runs its entry and unloads it again, once per iteration; with
// `probe`, each library is first tried in halvex-addin-probe, as the host does.
void loadCycle(benchmark::State &state, const std::string &path, const std::string &name,
               bool probe = false) {
    if (path.empty()) {
        state.SkipWithError("Free Pascal was not found when the build was configured");
        return;
    }
    application();
    Host host;
    host.manager.setPascalServerPath(HALVEX_PASCAL_SERVER);
    host.manager.setProbeAddins(probe);
    for (auto _ : state) {
        const TAddinLoadResult result = host.manager.loadAddin(path);
        if (!result) {
            state.SkipWithError(result.Message.c_str());
            break;
        }
        host.manager.UnloadAddin(name);
    }
}

void loadEntryUnload(benchmark::State &state) {
    loadCycle(state, HALVEX_BENCH_ADDIN, "benchaddin");
}
BENCHMARK(loadEntryUnload);

void loadEntryUnloadProbed(benchmark::State &state) {
    loadCycle(state, HALVEX_BENCH_ADDIN, "benchaddin", true);
}
BENCHMARK(loadEntryUnloadProbed)->Unit(benchmark::kMillisecond);

// The Tools add-ins: both insert their items and buttons in the entry and remove them in the
// exit procedure; the Pascal one, of the Interactive style, also registers with the host's
// server.
void toolsInCpp(benchmark::State &state) {
    loadCycle(state, HALVEX_BENCH_TOOLS, "tools");
}
BENCHMARK(toolsInCpp);

void toolsInPascal(benchmark::State &state) {
    loadCycle(state, HALVEX_BENCH_PASCAL_TOOLS, "ToolsProject");
}
BENCHMARK(toolsInPascal);

// Keeps each benchmark's wall and CPU time per iteration, to print the ratios after the figures:
// the median of its repetitions where it has them, since at 10^5 items a run is one or two
// iterations long and one busy moment of the machine would move the ratio on its own.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type == Run::RT_Iteration || median) && !run.error_occurred) {
                const std::string name = run.run_name.function_name +
                                         (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
                perIteration[name] = run.GetAdjustedRealTime();
                cpuPerIteration[name] = run.GetAdjustedCPUTime();
            }
        }
    }
    std::map<std::string, double> perIteration;
    std::map<std::string, double> cpuPerIteration;
};

// Which time a goal is judged on. CPU time, where all the work is this process's own: on a
// machine shared with other work, wall time also counts the waits for a core. Wall time, where
// another process works for it (the Pascal add-ins' server).
enum class JudgedOn { cpu, wall };

// Prints slow's time against fast's, each divided by its count of items first (1 where a
// benchmark does one thing per iteration), in CPU time and in wall time.
void printRatio(const RatioReporter &reporter, const std::string &slow, const std::string &fast,
                const char *what, double goal, JudgedOn judgedOn, double slowItems = 1,
                double fastItems = 1) {
    const auto ratioIn = [&](const std::map<std::string, double> &times) {
        auto a = times.find(slow);
        auto b = times.find(fast);
        if (a == times.end() || b == times.end() || b->second <= 0)
            return -1.0;
        return (a->second / slowItems) / (b->second / fastItems);
    };
    const double wall = ratioIn(reporter.perIteration);
    const double cpu = ratioIn(reporter.cpuPerIteration);
    if (wall < 0 || cpu < 0)
        return;
    std::cout << what << ": " << cpu << "x CPU, " << wall << "x wall (goal at most " << goal
              << "x, judged on " << (judgedOn == JudgedOn::cpu ? "CPU" : "wall") << ") "
              << ((judgedOn == JudgedOn::cpu ? cpu : wall) <= goal ? "met" : "NOT met") << '\n';
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(reporter, "findMenu/100000", "findMenu/100", "FindMenu, 10^5 items against 10^2",
               2.0, JudgedOn::cpu);
    printRatio(reporter, "insertAndRemoveMenus/100000", "insertAndRemoveMenus/100",
               "InsertMenu + RemoveMenu per item, 10^5 items against 10^2", 2.0, JudgedOn::cpu, 1e5,
               1e2);
    printRatio(reporter, "insertAndRemoveButtons/100000", "insertAndRemoveButtons/100",
               "InsertButton + RemoveButton on one toolbar per button, 10^5 against 10^2", 2.0,
               JudgedOn::cpu, 1e5, 1e2);
    printRatio(reporter, "loadEntryUnload", "bareDlopen",
               "Load + entry + unload against dlopen + dlsym + dlclose", 1.3, JudgedOn::cpu);
    printRatio(reporter, "toolsInPascal", "toolsInCpp",
               "Load + entry + unload of the generated Tools add-in built by Free Pascal "
               "against examples/addins/tools in C++",
               2.0, JudgedOn::wall);
    if (reporter.perIteration.count("loadEntryUnloadProbed") &&
        reporter.perIteration.count("loadEntryUnload"))
        std::cout << "The probe's cost per add-in (load + entry + unload with it, less without): "
                  << (reporter.perIteration["loadEntryUnloadProbed"] -
                      reporter.perIteration["loadEntryUnload"] / 1e6)
                  << " ms\n";
    benchmark::Shutdown();
    return 0;
}
