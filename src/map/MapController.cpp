#include "map/MapController.h"
#include "core/ScreenPlace.h"

#include "core/Dialogs.h"
#include "core/EditorBuffer.h"
#include "core/EditorJump.h"
#include "core/OnWorker.h"
#include "map/FrmMap.h"
#include "map/MapDrawing.h"
#include "map/MapPicture.h"
#include "map/MapScene.h"
#include "map/MapView.h"
#include "map/QuestMap.h"
#include "urq/QuestOutline.h"

#include <QFileInfo>
#include <QGraphicsPathItem>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSvgGenerator>

#include <cmath>
#include <limits>

namespace {

// The largest picture "Сохранить карту..." writes as PNG, in pixels; a larger
// map is scaled down to it.
constexpr qreal kLargestPicture = 60'000'000;

QString failureText(MapLayoutJob::Failure failure, int timeLimit)
{
    switch (failure) {
    case MapLayoutJob::Failure::NoProgram:
        return QStringLiteral("Для карты нужна программа dot из пакета graphviz, а она не "
                              "найдена.");
    case MapLayoutJob::Failure::TimedOut:
        return QStringLiteral("Карта слишком велика: dot не разложил её за %1 с. Включите "
                              "«Только окрестность курсора».")
            .arg(timeLimit / 1000.0);
    case MapLayoutJob::Failure::Failed:
        break;
    }
    return QStringLiteral("dot не смог разложить карту.");
}

int locationCount(const QuestMap &map)
{
    int count = 0;
    for (const QuestMap::Node &node : map.nodes())
        count += node.kind == QuestMap::NodeKind::Location;
    return count;
}

bool writePicture(QGraphicsScene &scene, const QString &path)
{
    const QRectF source = scene.sceneRect();
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgGenerator svg;
        svg.setFileName(path);
        svg.setSize(source.size().toSize());
        svg.setViewBox(QRectF(QPointF(0, 0), source.size()));
        svg.setTitle(QStringLiteral("Карта квеста"));
        QPainter painter;
        if (!painter.begin(&svg))
            return false;
        scene.render(&painter, QRectF(QPointF(0, 0), source.size()), source);
        return painter.end() && QFileInfo(path).size() > 0;
    }
    const qreal area = source.width() * source.height();
    const qreal scale = area > kLargestPicture ? std::sqrt(kLargestPicture / area) : 1.0;
    QImage image((source.size() * scale).toSize(), QImage::Format_RGB32);
    if (image.isNull())
        return false;
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    scene.render(&painter, QRectF(image.rect()), source);
    painter.end();
    return image.save(path, "PNG");
}

} // namespace

MapController::MapController(EditorBuffer &buffer,
                             QPlainTextEdit *editor,
                             Dialogs &dialogs,
                             QWidget *mainWindow)
    : QObject(mainWindow)
    , m_buffer(buffer)
    , m_editor(editor)
    , m_dialogs(dialogs)
    , m_mainWindow(mainWindow)
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(kTypingPause);
    connect(&m_pause, &QTimer::timeout, this, &MapController::rebuild);
    connect(&m_reading, &QFutureWatcher<Reading>::finished, this, &MapController::takeMap);
    connect(&m_layoutGraph,
            &QFutureWatcher<LayoutGraph>::finished,
            this,
            &MapController::takeLayoutGraph);
    connect(&m_preparing, &QFutureWatcher<Preparing>::finished, this, &MapController::takeDrawing);
    m_slice.setSingleShot(true);
    m_slice.setInterval(0);
    connect(&m_slice, &QTimer::timeout, this, &MapController::buildSome);
    m_showing.setSingleShot(true);
    m_showing.setInterval(0);
    connect(&m_showing, &QTimer::timeout, this, &MapController::showWindow);
    connect(&m_job, &MapLayoutJob::laidOut, this, &MapController::draw);
    connect(&m_job, &MapLayoutJob::failed, this, &MapController::fail);
    connect(m_editor, &QPlainTextEdit::textChanged, this, &MapController::textEdited);
    connect(m_editor, &QPlainTextEdit::cursorPositionChanged, this, &MapController::caretMoved);
}

MapController::~MapController() = default;

FrmMap *MapController::window() const
{
    return m_window;
}

bool MapController::isOpen() const
{
    return m_window && (m_window->isVisible() || m_showing.isActive());
}

void MapController::show()
{
    const bool made = !m_window;
    if (made) {
        m_window = new FrmMap(m_mainWindow);
        connect(m_window, &FrmMap::nodeChosen, this, &MapController::choose);
        connect(
            m_window, &FrmMap::neighbourhoodToggled, this, &MapController::setNeighbourhoodOnly);
        connect(m_window, &FrmMap::saveRequested, this, &MapController::saveMap);
        // First shown over the middle of the editor; later where the user left it.
        ScreenPlace::centreOver(m_window, m_mainWindow);
    }
    if (!isOpen()) {
        m_defaultView = true;
        m_firstDrawing = true;
    }
    rebuild();
    // A new window is readied for showing in the turns that follow, while
    // the map is read.
    if (made)
        m_showing.start();
    else if (!m_showing.isActive())
        showWindow();
}

void MapController::showWindow()
{
    if (!m_window)
        return;
    // Showing is a turn of its own: the window's first drawing and the main
    // window's, which goes inactive, take long enough.
    if (!m_window->readyToShow()) {
        m_window->prepareToShow(QDeadlineTimer(kSliceMs));
        m_showing.start();
        return;
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void MapController::rebuild()
{
    m_pause.stop();
    if (!m_window)
        return;
    m_window->setState(QStringLiteral("Карта строится..."));
    const quint64 generation = ++m_generation;
    // Reading a large quest takes longer than a frame: a worker does it, and
    // only the newest text's map is taken. Even the text is made there.
    std::function<QString()> text = m_buffer.deferredText();
    runOnWorker(m_reading, [generation, text = std::move(text)] {
        const QuestOutline outline(text());
        Reading reading;
        reading.generation = generation;
        reading.map = std::make_shared<const QuestMap>(outline);
        if (locationCount(*reading.map) <= kLargeQuest)
            reading.dot = reading.map->layoutDot();
        return reading;
    });
}

void MapController::takeMap()
{
    if (!m_window || m_reading.future().resultCount() == 0)
        return;
    Reading reading = m_reading.future().takeResult();
    if (reading.generation != m_generation)
        return;
    m_map = std::move(reading.map);
    m_fullDot = std::move(reading.dot);
    m_textChanged = false;
    if (m_defaultView) {
        m_defaultView = false;
        m_window->setNeighbourhoodOnly(locationCount(*m_map) > kLargeQuest);
    }
    layOut();
}

void MapController::layOut()
{
    if (!m_map || !m_window)
        return;
    const quint64 request = ++m_layoutRequest;
    int centre = -1;
    if (m_window->neighbourhoodOnly()) {
        centre = caretNode();
        if (centre < 0 && !m_map->nodes().isEmpty())
            centre = 0;
        m_neighbourhoodOf = centre;
    } else {
        m_neighbourhoodOf = -1;
        if (!m_fullDot.isEmpty()) {
            startLayout(m_fullDot);
            return;
        }
    }
    // Writing the graph goes through the whole map even for a small part
    // of it, which takes longer than a frame on a large quest: a worker does it.
    runOnWorker(m_layoutGraph, [request, map = m_map, centre] {
        LayoutGraph graph{request, map, QString()};
        graph.dot = centre >= 0 ? map->layoutDot(map->neighbourhood(centre, kNeighbourhoodSteps))
                                : map->layoutDot();
        return graph;
    });
}

void MapController::takeLayoutGraph()
{
    if (!m_window || m_layoutGraph.future().resultCount() == 0)
        return;
    LayoutGraph graph = m_layoutGraph.future().takeResult();
    if (graph.request != m_layoutRequest || graph.map != m_map)
        return;
    if (m_neighbourhoodOf < 0)
        m_fullDot = graph.dot;
    startLayout(graph.dot);
}

void MapController::startLayout(const QString &dot)
{
    m_job.start(dot);
    if (m_job.isRunning())
        m_window->setState(QStringLiteral("Карта раскладывается..."));
}

void MapController::draw(const MapLayout &layout)
{
    if (!m_window || !m_map)
        return;
    // The items are worked out on a worker, then put in a scene a few at a
    // time; the drawing shown stays until the new one is whole.
    stopBuilding();
    const quint64 generation = ++m_drawingGeneration;
    const qreal finest = MapScene::unreadableBelow();
    runOnWorker(m_preparing, [generation, map = m_map, layout, finest] {
        auto drawing = std::make_shared<const MapDrawing>(MapDrawing::of(*map, layout));
        auto picture = std::make_shared<const MapPicture>(MapPicture::of(*drawing, finest));
        return Preparing{generation, map, std::move(drawing), std::move(picture)};
    });
}

void MapController::takeDrawing()
{
    if (!m_window || m_preparing.future().resultCount() == 0)
        return;
    Preparing prepared = m_preparing.future().takeResult();
    if (prepared.generation != m_drawingGeneration)
        return;
    m_drawing = std::move(prepared.drawing);
    m_building = new MapScene(m_window);
    m_building->begin(std::move(prepared.map), *m_drawing);
    m_building->setPicture(std::move(prepared.picture));
    m_nextItem = 0;
    buildSome();
}

void MapController::buildSome()
{
    if (!m_building || !m_window)
        return;
    if (!m_building->addItems(*m_drawing, &m_nextItem, QDeadlineTimer(kSliceMs))) {
        m_slice.start();
        return;
    }
    showDrawing();
}

void MapController::stopBuilding()
{
    m_slice.stop();
    m_drawing.reset();
    if (m_building)
        m_building->discardInSlices();
    m_building = nullptr;
}

void MapController::showDrawing()
{
    MapView *view = m_window->view();
    MapScene *shown = m_window->scene();

    // The place in view, pinned to the node nearest its middle, so that it
    // stays in view when the layout moves things around.
    QString anchorName;
    QPointF anchorOffset;
    if (!m_firstDrawing) {
        const QPointF middle = view->mapToScene(view->viewport()->rect().center());
        qreal nearest = std::numeric_limits<qreal>::max();
        for (const QGraphicsPathItem *item : shown->nodeItems()) {
            const QPointF centre = item->boundingRect().center();
            const qreal distance = QLineF(centre, middle).length();
            if (distance < nearest) {
                nearest = distance;
                anchorName = item->data(MapScene::kNameKey).toString();
                anchorOffset = middle - centre;
            }
        }
    }

    MapScene *scene = m_building;
    m_building = nullptr;
    m_drawing.reset();
    m_window->setScene(scene);
    // A drawing of a map older than the one read last marks no caret: the
    // next drawing does.
    const int caret = scene->map() == m_map.get() ? caretNode() : -1;
    scene->highlight(caret);
    m_window->setState(QString());

    if (m_firstDrawing) {
        m_firstDrawing = false;
        view->fitMap();
        if (m_window->neighbourhoodOnly() && view->zoom() < 1)
            view->setZoom(1);
        view->reveal(caret);
    } else if (m_neighbourhoodOf >= 0) {
        if (const QGraphicsPathItem *item = scene->nodeItem(m_neighbourhoodOf))
            view->centerOn(item);
    } else {
        const QList<QuestMap::Node> &nodes = scene->map()->nodes();
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            if (nodes[i].name != anchorName)
                continue;
            if (const QGraphicsPathItem *item = scene->nodeItem(int(i)))
                view->centerOn(item->boundingRect().center() + anchorOffset);
            break;
        }
    }
    // The items are in place and the view where it should be; they are
    // shown over the next few turns of the event loop.
    connect(scene, &MapScene::revealed, this, &MapController::mapDrawn);
    scene->revealInSlices();
}

void MapController::fail(MapLayoutJob::Failure failure)
{
    if (!m_window)
        return;
    m_window->setState(failureText(failure, m_job.timeLimit()));
    m_window->offerNeighbourhood(failure == MapLayoutJob::Failure::TimedOut
                                 && !m_window->neighbourhoodOnly());
    Q_EMIT layoutFailed();
}

void MapController::textEdited()
{
    m_textChanged = true;
    if (isOpen())
        m_pause.start();
}

int MapController::caretNode() const
{
    if (!m_map || m_textChanged)
        return -1;
    return m_map->nodeAt(m_buffer.selStart());
}

void MapController::caretMoved()
{
    if (!isOpen() || !m_map || m_textChanged)
        return;
    const int node = caretNode();
    if (m_window->neighbourhoodOnly()) {
        if (node >= 0 && node != m_neighbourhoodOf)
            layOut();
        return;
    }
    // While a newer map is being laid out, the drawing shown numbers its
    // nodes otherwise; the new drawing marks the caret when it comes.
    if (m_window->scene()->map() != m_map.get())
        return;
    m_window->scene()->highlight(node);
    m_window->view()->reveal(node);
}

void MapController::setNeighbourhoodOnly(bool on)
{
    Q_UNUSED(on);
    m_window->offerNeighbourhood(false);
    if (m_textChanged)
        rebuild();
    else
        layOut();
}

void MapController::choose(int node)
{
    // The node is one of the drawing shown.
    const QuestMap *drawn = m_window ? m_window->scene()->map() : nullptr;
    if (!drawn || !m_map || node < 0 || node >= drawn->nodes().size())
        return;
    if (m_textChanged || drawn != m_map.get()) {
        // The drawing is older than the text: find its node in the map of
        // the text as it stands, read again first when the text changed.
        const QString name = drawn->nodes()[node].name;
        const QuestMap::NodeKind kind = drawn->nodes()[node].kind;
        if (m_textChanged) {
            const QuestOutline outline(m_buffer.text());
            m_map = std::make_shared<const QuestMap>(outline);
            m_fullDot.clear();
            m_textChanged = false;
            m_pause.start();
        }
        node = -1;
        for (qsizetype i = 0; i < m_map->nodes().size(); ++i) {
            if (m_map->nodes()[i].kind == kind && m_map->nodes()[i].name == name) {
                node = int(i);
                break;
            }
        }
        if (node < 0)
            return;
    }
    const QuestMap::Node &chosen = m_map->nodes()[node];
    jumpToSpan(m_buffer, m_mainWindow, chosen.label.start, chosen.label.length);
}

void MapController::saveMap()
{
    if (!m_window)
        return;
    std::optional<QString> chosen = m_dialogs.saveFile(
        {QStringLiteral("Сохранить карту"),
         QStringLiteral("Рисунок PNG (*.png)|*.png|Рисунок SVG (*.svg)|*.svg|"),
         QString(),
         QStringLiteral("карта.png")});
    if (!chosen || chosen->isEmpty())
        return;
    QString path = *chosen;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1String(".png");
    if (!mayOverwrite(m_dialogs, path))
        return;
    if (!writePicture(*m_window->scene(), path))
        m_dialogs.message(QStringLiteral("Не удалось записать карту в файл %1").arg(path),
                          Dialogs::Buttons::Ok,
                          Dialogs::Icon::Error);
}
