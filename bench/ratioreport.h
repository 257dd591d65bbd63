#pragma once

// Runs the registered benchmarks and then prints each figure against its floor, both from the
// same run. A figure is the median of the repetitions when there are several, else the single
// result; a floor may be the sum of several benchmarks, or a counter that a benchmark measured
// beside its own figure ("name:counter", in seconds).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace vantrel::bench {

struct Ratio
{
    std::string figure;
    std::vector<std::string> floor; // summed
    double target; // the ratio the figure should stay under; 0 for none
    std::string note;
    double limitSeconds = 0; // with no floor: the time the figure should stay under
};

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter()
        : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const double secondsEach
                = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            std::string name = run.run_name.function_name;
            std::map<std::string, double> &kept
                = run.run_type == Run::RT_Aggregate ? m_median : m_single;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            kept[name] = secondsEach;
            // A counter of a benchmark, in seconds, is a figure of its own: "name:counter".
            for (const auto &[counter, value] : run.counters)
                kept[name + ':' + counter] = value.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    bool seconds(const std::string &name, double *value) const
    {
        if (auto it = m_median.find(name); it != m_median.end()) {
            *value = it->second;
            return true;
        }
        if (auto it = m_single.find(name); it != m_single.end()) {
            *value = it->second;
            return true;
        }
        return false;
    }

private:
    std::map<std::string, double> m_median;
    std::map<std::string, double> m_single;
};

inline std::string shortTime(double s)
{
    char text[32];
    if (s >= 1e-3)
        std::snprintf(text, sizeof text, "%.3f ms", s * 1e3);
    else
        std::snprintf(text, sizeof text, "%.1f us", s * 1e6);
    return text;
}

inline int runWithRatios(int argc, char **argv, const std::vector<Ratio> &ratios)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-34s %12s  %-44s %12s %8s  %s\n", "figure", "time", "floor", "floor time",
        "ratio", "target");
    for (const Ratio &ratio : ratios) {
        double figure = 0;
        if (!reporter.seconds(ratio.figure, &figure))
            continue;
        if (ratio.floor.empty()) {
            std::printf("%-34s %12s  %-44s %12s %8s  < %s %s%s%s\n", ratio.figure.c_str(),
                shortTime(figure).c_str(), "(absolute)", "", "",
                shortTime(ratio.limitSeconds).c_str(),
                figure < ratio.limitSeconds ? "met" : "MISSED", ratio.note.empty() ? "" : "  ",
                ratio.note.c_str());
            continue;
        }
        double floor = 0;
        std::string floorName;
        bool complete = true;
        for (const std::string &part : ratio.floor) {
            double s = 0;
            complete = complete && reporter.seconds(part, &s);
            floor += s;
            floorName += (floorName.empty() ? "" : " + ") + part;
        }
        if (!complete || floor <= 0)
            continue;
        const double r = figure / floor;
        char target[64] = "";
        if (ratio.target > 0)
            std::snprintf(target, sizeof target, "< %.2fx %s", ratio.target,
                r < ratio.target ? "met" : "MISSED");
        std::printf("%-34s %12s  %-44s %12s %7.2fx  %s%s%s\n", ratio.figure.c_str(),
            shortTime(figure).c_str(), floorName.c_str(), shortTime(floor).c_str(), r, target,
            ratio.note.empty() ? "" : "  ", ratio.note.c_str());
    }
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}

} // namespace vantrel::bench
