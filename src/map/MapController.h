#pragma once

#include "map/MapLayoutJob.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class Dialogs;
class EditorBuffer;
class FrmMap;
class InsertionHost;
class MapPicture;
class MapScene;
class PlayerController;
class QDockWidget;
class QMainWindow;
class QPlainTextEdit;
class QuestMap;
struct MapDrawing;
struct MapLayout;

// "Карта квеста" (Ctrl+M shows and hides it): the map of the quest in the
// editor, unsaved changes included, in a dock of the main window (made at the
// first use, then kept; the main window keeps its place). The map is read
// from the text on a worker thread and laid out by Graphviz's dot in its own
// process; its items are worked out on a worker too and put in a new scene a
// few at a time, the old drawing staying in view until the new one is whole. After an edit it is
// laid out again once typing pauses, keeping the zoom and the place in view. A node chosen on the
// map puts the editor's caret on its label line and becomes the selected
// location: the jumps into it are listed, its way from the start can be drawn
// and replayed in the player, and a missing target can be made a location.
// A drag from one location to another adds a button between them. Moving the
// caret into another location marks its node. Quests of more than two
// thousand locations start in the neighbourhood view: the caret's location
// and all within two jumps of it.
class MapController : public QObject
{
    Q_OBJECT

public:
    // Locations beyond which the map starts in the neighbourhood view.
    static constexpr int kLargeQuest = 2000;
    // Steps of the neighbourhood, both ways.
    static constexpr int kNeighbourhoodSteps = 2;
    // The pause in typing after which the map is laid out again.
    static constexpr int kTypingPause = 700;
    // The longest the window's thread spends at a time putting items in a new
    // drawing.
    static constexpr int kSliceMs = 5;

    MapController(EditorBuffer &buffer,
                  QPlainTextEdit *editor,
                  Dialogs &dialogs,
                  QMainWindow *mainWindow);
    ~MapController() override;

    // Shows the map and draws the map of the text as it stands.
    void show();
    // Ctrl+M: shows the map, or hides it while it is shown.
    void toggle();

    // Whether the map is shown.
    bool isShown() const { return isOpen(); }
    // The map's window inside its dock, once shown.
    FrmMap *window() const;
    QDockWidget *dock() const { return m_dock; }
    // Where "Играть до сюда" plays and "Создать локацию" writes.
    void setPlayer(PlayerController *player) { m_player = player; }
    void setInsertionHost(InsertionHost *host) { m_host = host; }
    // The locations where random games ended, marked on every drawing.
    void setEndings(const QStringList &names);
    // The Graphviz run (tests choose its program and time limit).
    MapLayoutJob &layoutJob() { return m_job; }
    // The map drawn or being drawn (null before the first).
    const QuestMap *map() const { return m_map.get(); }

Q_SIGNALS:
    // The window shows a new drawing of the map.
    void mapDrawn();
    // The map could not be laid out; the window says why.
    void layoutFailed();
    // The dock was shown, hidden, moved or floated.
    void dockChanged();

private:
    // A map read from the text on a worker thread.
    struct Reading
    {
        quint64 generation = 0;
        std::shared_ptr<const QuestMap> map;
        QString dot; // its layout graph, for all but large quests
    };
    // A graph for dot written on a worker thread.
    struct LayoutGraph
    {
        quint64 request = 0;
        std::shared_ptr<const QuestMap> map;
        QString dot;
    };
    // A drawing's items worked out on a worker thread.
    struct Preparing
    {
        quint64 generation = 0;
        std::shared_ptr<const QuestMap> map;
        std::shared_ptr<const MapDrawing> drawing;
        std::shared_ptr<const MapPicture> picture;
    };

    void showDock();
    void rebuild();
    void takeMap();
    void layOut();
    void takeLayoutGraph();
    void startLayout(const QString &dot);
    void draw(const MapLayout &layout);
    void takeDrawing();
    void buildSome();
    void stopBuilding();
    void showDrawing(MapScene *scene);
    void fail(MapLayoutJob::Failure failure);
    void textEdited();
    void caretMoved();
    void setNeighbourhoodOnly(bool on);
    void choose(int node);
    // The node of the map of the text as it stands for a node of the drawing
    // shown (read again first when the text changed), or -1.
    int currentNode(int drawnNode);
    // The selected location: its jumps in and what it offers.
    void select(int drawnNode);
    void showSelection();
    void chooseIncoming(int row);
    void drawPath();
    void playTo();
    void createLocation();
    void addButton(int fromDrawn, int toDrawn);
    void saveMap();
    // The node of the location the caret stands in, or -1.
    int caretNode() const;
    bool isOpen() const;

    EditorBuffer &m_buffer;
    QPlainTextEdit *m_editor;
    Dialogs &m_dialogs;
    QMainWindow *m_mainWindow;
    QPointer<FrmMap> m_window;
    QDockWidget *m_dock = nullptr;
    PlayerController *m_player = nullptr;
    InsertionHost *m_host = nullptr;
    MapLayoutJob m_job;
    QTimer m_pause;
    QFutureWatcher<Reading> m_reading;
    QFutureWatcher<LayoutGraph> m_layoutGraph;
    quint64 m_layoutRequest = 0; // the layout asked for last
    QFutureWatcher<Preparing> m_preparing;
    quint64 m_drawingGeneration = 0;
    // The drawing being put in a scene not yet shown, and the next item.
    QPointer<MapScene> m_building;
    std::shared_ptr<const MapDrawing> m_drawing;
    qsizetype m_nextItem = 0;
    QTimer m_slice;

    std::shared_ptr<const QuestMap> m_map;
    QString m_fullDot;          // the whole map as laid out
    quint64 m_generation = 0;   // of the text read last
    bool m_textChanged = true;  // the text changed since m_map was read
    bool m_firstDrawing = true; // the window shows no map yet
    bool m_defaultView = true;  // the next map picks full or neighbourhood view
    int m_neighbourhoodOf = -1; // the node whose neighbourhood is laid out
    bool m_fitNext = false;     // the next drawing is fitted to the view
    // The selected location, by its name and kind: node numbers change
    // with every map.
    QString m_selectedName;
    int m_selectedKind = -1;
    QList<int> m_incoming; // the jumps listed, in the drawing shown
    QStringList m_endings;
};
