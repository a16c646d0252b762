/*
 * Collects paired timings in a benchmark loop and reduces them to a mean or a median. Each
 * iteration appends one value to both lists, so equal indexes belong to the same iteration. Times
 * stay in seconds until the two reducing functions turn them into milliseconds.
 */
#include "PairedTimes.h"

#include <algorithm>
#include <numeric>

double PairedTimes::meanMs(const std::vector<double> &seconds)
{
    if (seconds.empty())
        return 0;
    return std::accumulate(seconds.begin(), seconds.end(), 0.0) * 1000 / double(seconds.size());
}

double PairedTimes::medianMs(std::vector<double> seconds)
{
    if (seconds.empty())
        return 0;
    // Sorts the by-value copy, so the caller's list keeps its run order.
    std::sort(seconds.begin(), seconds.end());
    const size_t middle = seconds.size() / 2;
    // An even count takes the mean of the two middle values: 1, 2, 3 and 10 s give 2.5 s, returned
    // as 2500.
    const double median
        = seconds.size() % 2 ? seconds[middle] : (seconds[middle - 1] + seconds[middle]) / 2;
    return median * 1000;
}

PairedTimes timeAlternately(benchmark::State &state,
                            const std::function<double()> &timeBaseline,
                            const std::function<double()> &timeMeasured)
{
    PairedTimes times;
    bool measuredFirst = false;
    for (auto _ : state) {
        double measured = 0;
        if (measuredFirst) {
            measured = timeMeasured();
            times.baseline.push_back(timeBaseline());
        } else {
            times.baseline.push_back(timeBaseline());
            measured = timeMeasured();
        }
        measuredFirst = !measuredFirst;
        times.measured.push_back(measured);
        // Takes effect only for benchmarks registered with UseManualTime.
        state.SetIterationTime(measured);
    }
    return times;
}
