// The benchmarks' own main: Google Benchmark's report as usual, then one table of every ratio against its target.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Row {
    std::string name;
    double ratio;
    double target;
};

// Keeps the ratio and the target of every run that has them, and prints them when the last benchmark has run.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    SummaryReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // The figure is the ratio, or else the one other counter that stands beside a target.
            const auto target = run.counters.find("target");
            auto ratio = run.counters.find("ratio");
            if (ratio == run.counters.end() && run.counters.size() == 2)
                ratio = run.counters.begin() == target ? std::next(target) : run.counters.begin();
            if (ratio == run.counters.end() || target == run.counters.end()) continue;
            std::string name = run.benchmark_name();
            name = name.substr(0, name.find("/iterations:"));
            rows_.push_back({name, ratio->second.value, target->second.value});
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n| benchmark | figure | target | |\n|---|---|---|---|\n");
        for (const Row& row : rows_) {
            std::printf("| %s | %.3g | %.3g | %s |\n", row.name.c_str(), row.ratio, row.target,
                        row.ratio <= row.target ? "met" : "missed");
        }
    }

private:
    std::vector<Row> rows_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
