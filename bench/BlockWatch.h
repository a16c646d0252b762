#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <time.h>

// Watches the window's thread: the longest gap between ticks of a 1 ms timer,
// in time on the clock and in the thread's own CPU time (which other programs
// on a loaded machine do not inflate).
class BlockWatch
{
public:
    BlockWatch()
    {
        m_timer.setInterval(1);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = qMax(m_longest, m_clock.restart());
            const qint64 cpu = threadCpuNs();
            m_longestCpu = qMax(m_longestCpu, cpu - m_cpu);
            m_cpu = cpu;
        });
        m_clock.start();
        m_cpu = threadCpuNs();
        m_timer.start();
    }
    qint64 longest() const { return m_longest; }
    double longestCpuMs() const { return m_longestCpu / 1e6; }

private:
    // CPU time of the calling thread, in nanoseconds.
    static qint64 threadCpuNs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
    qint64 m_cpu = 0;
    qint64 m_longestCpu = 0;
};
