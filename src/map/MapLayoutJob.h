#pragma once

#include "map/MapLayout.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class QProcess;

// Lays a map out with Graphviz's `dot`, run as a process of its own and
// never waited for: the graph goes to it as DOT text on its standard input,
// the layout comes back through signals, read from dot's output on a worker
// thread. A layout that takes longer than the time limit is stopped, so a
// pathological quest can neither freeze nor crash the program. Widget-free.
class MapLayoutJob : public QObject
{
    Q_OBJECT

public:
    enum class Failure {
        NoProgram, // dot is not installed (or would not start)
        TimedOut,
        Failed, // dot stopped with an error or wrote nothing readable
    };
    Q_ENUM(Failure)

    explicit MapLayoutJob(QObject *parent = nullptr);
    ~MapLayoutJob() override;

    // The program run: `dot` from PATH unless set.
    void setProgram(const QString &program) { m_program = program; }
    QString program() const;
    void setTimeLimit(int milliseconds) { m_timeLimit = milliseconds; }
    int timeLimit() const { return m_timeLimit; }

    // Lays out this graph (see QuestMap::dot with ids); a layout still running
    // is dropped.
    void start(const QString &dot);
    // Drops a layout that is running.
    void cancel();
    bool isRunning() const { return m_process != nullptr; }

Q_SIGNALS:
    void laidOut(const MapLayout &layout);
    void failed(MapLayoutJob::Failure failure);

private:
    // dot's output read: the layout, or nothing when it could not be read.
    struct Reading
    {
        quint64 run = 0;
        std::optional<MapLayout> layout;
    };

    void finish();
    void fail(Failure failure);
    void takeLayout();

    QString m_program;
    int m_timeLimit = 10000;
    QProcess *m_process = nullptr;
    QTimer m_timer;
    QFutureWatcher<Reading> m_reading; // dot's output being read
    quint64 m_run = 0;                 // the layout asked for last
};
