#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

// Two ways of doing one thing, timed against each other: both run in every
// iteration, alternating which goes first, so that neither always meets warm
// or cold caches. Seconds of each run, in order.
struct PairedTimes
{
    std::vector<double> measured;
    std::vector<double> baseline;

    double measuredMs() const { return meanMs(measured); }
    double baselineMs() const { return meanMs(baseline); }
    // Of the means.
    double ratio() const { return measuredMs() / baselineMs(); }
    double measuredMedianMs() const { return medianMs(measured); }
    double baselineMedianMs() const { return medianMs(baseline); }

    static double meanMs(const std::vector<double> &seconds);
    static double medianMs(std::vector<double> seconds);
};

// Runs `timeBaseline` and `timeMeasured` (each giving its seconds) in every
// iteration of `state`; the iteration time is the measured way's.
PairedTimes timeAlternately(benchmark::State &state,
                            const std::function<double()> &timeBaseline,
                            const std::function<double()> &timeMeasured);
