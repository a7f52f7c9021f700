// The cost of one step of an edition's loop on the virtual machine: the key
// poll, the chart column and the pass over every live agent, at 2,000,
// 5,000 and 32,767 agents (the last grown by INS from 5,000), restriction 1,
// isolation off and on. Built twice per edition: <edition>_bench runs the
// program's own contact test (the per-cell index) and measures the field
// dot as well; <edition>_all_pairs_bench links the tests' oracle in its
// place and measures the same steps with the all-pairs rule. A table at the
// end gives the figures per agent update and per step; with repetitions,
// the fastest of them.
//
//   --figures=FILE  the all-pairs build writes its steps' times to FILE;
//                   the index build reads them from FILE, when it is there,
//                   and adds the all-pairs times and the speed-up to its
//                   table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/step_run.h"
#include "machine/machine.h"
#include "pc98/pc98.h"
#include "sim/sim.h"
#if FG_ALL_PAIRS
#include "tests/contact_oracle.h"
#endif

namespace {

using bench::Scenario;
using bench::run_steps;

constexpr const char* kRuleName = FG_ALL_PAIRS ? "all_pairs" : "index";

// start_run and the warm-up, then the contact rule measured. The all-pairs
// build warms up through the index too: the same run, sooner.
void start_warm_run(const Scenario& s) {
#if FG_ALL_PAIRS
    fgtest::contact_rule = fgtest::ContactRule::Index;
#endif
    bench::start_run(s);
    run_steps(bench::kWarmUpSteps);
#if FG_ALL_PAIRS
    fgtest::contact_rule = fgtest::ContactRule::AllPairs;
#endif
}

void step_cost(benchmark::State& state, Scenario s) {
    start_warm_run(s);
    double passes = 0;
    for (auto _ : state) {
        const uint32_t made = run_steps(1);
        passes += made;
        if (made == 0) {  // the outbreak is over: a new run
            state.PauseTiming();
            start_warm_run(s);
            state.ResumeTiming();
        }
    }
    using benchmark::Counter;
    state.counters["agent_update"] = Counter(passes * s.population, Counter::kIsRate | Counter::kInvert);
    state.counters["step"] = Counter(passes, Counter::kIsRate | Counter::kInvert);
}

// One field dot: a bank-register write and one word store through the
// platform interface (cells over the whole 1280 x 1280 field).
void field_dot(benchmark::State& state) {
    machine::the_machine().attach(&bench::host);
    machine::the_machine().power_on();
    uint16_t cx = 0;
    uint16_t cy = 0;
    for (auto _ : state) {
        put_field_dot(cx, cy, 127);
        cx = static_cast<uint16_t>(cx + 7u);
        if (cx >= 1280) {
            cx = static_cast<uint16_t>(cx - 1280u);
            cy = static_cast<uint16_t>((cy + 1u) % 1280u);
        }
    }
    benchmark::DoNotOptimize(machine::the_machine().memory.gvram[0]);
}

double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

std::string scenario_name(const Scenario& s) {
    return std::string(FG_EDITION_NAME) + "/" + std::to_string(s.population) +
           (s.isolation != 0 ? "/isolation_on" : "/isolation_off") + "/" + kRuleName;
}

// The console output, then the table of per-update and per-step figures.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    explicit SummaryReporter(std::string figures_file) : figures_file_(std::move(figures_file)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the fastest stands for the run: on a shared
        // machine the others were slowed by whatever else ran.
        for (const Run& r : runs) {
            const bool fastest = r.run_type == Run::RT_Aggregate && r.aggregate_name == "min";
            if ((r.run_type != Run::RT_Iteration && !fastest) || r.error_occurred) continue;
            const auto update = r.counters.find("agent_update");
            const auto step = r.counters.find("step");
            if (update == r.counters.end() || step == r.counters.end()) continue;
            figures_[r.run_name.str()] = {update->second.value, step->second.value};
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        // The all-pairs build hands its figures on; the index build compares.
        std::map<std::string, double> all_pairs;
        if (FG_ALL_PAIRS) {
            write_figures();
        } else {
            all_pairs = read_figures();
        }
        std::printf("\n%-10s %10s %9s | %9s ns/agent %12s | %17s %9s\n", "edition", "population", "isolation",
                    kRuleName, "us/step", "all-pairs us/step", "speed-up");
        for (int16_t isolation : {int16_t{0}, int16_t{1}}) {
            for (int16_t pop : kPopulations) {
                const Scenario s{pop, isolation};
                const Figures* f = find(s);
                if (f == nullptr) continue;
                std::printf("%-10s %10d %9s | %18.2f %12.1f | ", FG_EDITION_NAME, pop,
                            isolation != 0 ? "on" : "off", f->update * 1e9, f->step * 1e6);
                const auto pairs = all_pairs.find(key(s));
                if (pairs != all_pairs.end()) {
                    std::printf("%17.1f %8.0fx\n", pairs->second * 1e6, pairs->second / f->step);
                } else {
                    std::printf("%17s %9s\n", "-", "-");
                }
            }
            const Figures* small = find({kPopulations[0], isolation});
            const Figures* large = find({kPopulations[2], isolation});
            if (small != nullptr && large != nullptr) {
                std::printf("%-10s step time at %d / at %d, isolation %s: %.1f\n", FG_EDITION_NAME,
                            kPopulations[2], kPopulations[0], isolation != 0 ? "on" : "off",
                            large->step / small->step);
            }
        }
    }

    static constexpr int16_t kPopulations[3] = {2000, 5000, MAX_AGENTS};

private:
    struct Figures {
        double update;  // seconds per agent update
        double step;    // seconds per step
    };
    const Figures* find(const Scenario& s) const {
        const auto it = figures_.find(scenario_name(s));
        return it == figures_.end() ? nullptr : &it->second;
    }
    static std::string key(const Scenario& s) {
        return std::string(FG_EDITION_NAME) + " " + std::to_string(s.population) + " " +
               std::to_string(s.isolation);
    }

    // "edition population isolation seconds-per-step", one scenario a line.
    void write_figures() const {
        if (figures_file_.empty()) return;
        std::ofstream out(figures_file_);
        for (int16_t isolation : {int16_t{0}, int16_t{1}}) {
            for (int16_t pop : kPopulations) {
                const Figures* f = find({pop, isolation});
                if (f != nullptr) out << key({pop, isolation}) << ' ' << f->step << '\n';
            }
        }
        if (!out) std::fprintf(stderr, "cannot write %s\n", figures_file_.c_str());
    }
    std::map<std::string, double> read_figures() const {
        std::map<std::string, double> read;
        if (figures_file_.empty()) return read;
        std::ifstream in(figures_file_);
        std::string edition;
        std::string pop;
        std::string isolation;
        double step = 0;
        while (in >> edition >> pop >> isolation >> step) read[edition + " " + pop + " " + isolation] = step;
        return read;
    }

    std::map<std::string, Figures> figures_;
    std::string figures_file_;
};

}  // namespace

int main(int argc, char** argv) {
    // --figures=FILE is this program's own; the rest go to the library.
    std::string figures_file;
    int kept = 1;
    for (int k = 1; k < argc; ++k) {
        if (std::strncmp(argv[k], "--figures=", 10) == 0) {
            figures_file = argv[k] + 10;
        } else {
            argv[kept++] = argv[k];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    for (int16_t isolation : {int16_t{0}, int16_t{1}}) {
        for (int16_t pop : SummaryReporter::kPopulations) {
            const Scenario s{pop, isolation};
            benchmark::RegisterBenchmark(scenario_name(s).c_str(), step_cost, s)
                ->Unit(benchmark::kMicrosecond)
                ->ComputeStatistics("min", fastest);
        }
    }
    if (!FG_ALL_PAIRS) benchmark::RegisterBenchmark(FG_EDITION_NAME "/field_dot", field_dot);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter(figures_file);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
