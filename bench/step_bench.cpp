// The cost of one step of an edition's loop on the virtual machine: the key
// poll, the chart column and the pass over every live agent, at 2,000,
// 5,000 and 32,767 agents (the last grown by INS from 5,000), restriction 1,
// isolation off and on; with the per-cell contact index, and with the
// all-pairs rule as the reference. A table at the end gives the figures per
// agent update and per step, and the ratios; with repetitions, the fastest
// of them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/step_run.h"
#include "machine/machine.h"
#include "pc98/pc98.h"
#include "sim/contact_index.h"
#include "sim/sim.h"

namespace {

using bench::Scenario;
using bench::run_steps;
using bench::start_warm_run;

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
    contact_reference = nullptr;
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
           (s.isolation != 0 ? "/isolation_on" : "/isolation_off") +
           (s.all_pairs ? "/all_pairs" : "/index");
}

// The console output, then the table of per-update and per-step figures.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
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
        std::printf("\n%-10s %10s %9s | %14s %12s | %16s %9s\n", "edition", "population", "isolation",
                    "index ns/agent", "index us/step", "all-pairs us/step", "speed-up");
        for (int16_t isolation : {int16_t{0}, int16_t{1}}) {
            for (int16_t pop : kPopulations) {
                const Figures* index = find({pop, isolation, false});
                const Figures* pairs = find({pop, isolation, true});
                if (index == nullptr) continue;
                std::printf("%-10s %10d %9s | %14.2f %12.1f | ", FG_EDITION_NAME, pop,
                            isolation != 0 ? "on" : "off", index->update * 1e9, index->step * 1e6);
                if (pairs != nullptr) {
                    std::printf("%16.1f %8.0fx\n", pairs->step * 1e6, pairs->step / index->step);
                } else {
                    std::printf("%16s %9s\n", "-", "-");
                }
            }
            const Figures* small = find({kPopulations[0], isolation, false});
            const Figures* large = find({kPopulations[2], isolation, false});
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
    std::map<std::string, Figures> figures_;
};

}  // namespace

int main(int argc, char** argv) {
    for (bool all_pairs : {false, true}) {
        for (int16_t isolation : {int16_t{0}, int16_t{1}}) {
            for (int16_t pop : SummaryReporter::kPopulations) {
                const Scenario s{pop, isolation, all_pairs};
                benchmark::RegisterBenchmark(scenario_name(s).c_str(), step_cost, s)
                    ->Unit(benchmark::kMicrosecond)
                    ->ComputeStatistics("min", fastest);
            }
        }
    }
    benchmark::RegisterBenchmark(FG_EDITION_NAME "/field_dot", field_dot);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
