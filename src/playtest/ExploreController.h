#pragma once

#include "playtest/Explore.h"

#include <QFutureWatcher>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class EditorBuffer;
class FrmExplore;
class QWidget;

// "Все пути": walks every state of the editor's text (unsaved changes
// included) on worker threads while the editor stays usable, shows the
// progress and then the report in the "Все пути" window; an entry chosen there
// puts the editor's caret on its line.
class ExploreController : public QObject
{
    Q_OBJECT

public:
    ExploreController(EditorBuffer &buffer, QWidget *mainWindow);
    ~ExploreController() override;

    // Starts a search on the text as it stands (one under way is cancelled first).
    void start();
    void cancel();
    bool isRunning() const;

    Explore::Options &options() { return m_options; }
    FrmExplore *window() const;
    // The last report shown, and the text it belongs to.
    const Explore::Report &report() const { return m_report; }
    const QString &reportText() const { return m_reportText; }

Q_SIGNALS:
    // A search's report is shown. `lineCounts` is its coverage for the
    // editor's margin, as the random runs give theirs: every command line by
    // its source line with the times it ran (0: never); `proved` when the
    // search was complete, so that a line never run is never run on any path.
    void coverageReady(const QMap<int, quint64> &lineCounts, bool proved);
    void finished();

private:
    void takeReport();

    EditorBuffer &m_buffer;
    QWidget *m_mainWindow;
    Explore::Options m_options;
    Explore::Report m_report;
    QString m_reportText;
    QString m_runningText;
    std::shared_ptr<Explore::Control> m_control;
    QFutureWatcher<Explore::Report> m_watcher;
    QTimer m_progress;
    QPointer<FrmExplore> m_window;
};
