#include "map/MapController.h"

#include "core/Dialogs.h"
#include "core/EditorBuffer.h"
#include "core/EditorJump.h"
#include "core/OnWorker.h"
#include "core/ScreenPlace.h"
#include "insert/LocationWriter.h"
#include "map/FrmMap.h"
#include "map/MapDrawing.h"
#include "map/MapPicture.h"
#include "map/MapScene.h"
#include "map/MapView.h"
#include "map/QuestMap.h"
#include "player/PlayerController.h"
#include "urq/QuestOutline.h"

#include <QDockWidget>
#include <QFileInfo>
#include <QGraphicsPathItem>
#include <QImage>
#include <QLineEdit>
#include <QLineF>
#include <QListWidget>
#include <QMainWindow>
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
                             QMainWindow *mainWindow)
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
    return m_dock && m_dock->isVisible() && m_window->isVisible();
}

void MapController::toggle()
{
    if (isOpen()) {
        m_dock->hide();
        Q_EMIT dockChanged();
    } else {
        show();
    }
}

void MapController::show()
{
    if (!m_dock) {
        m_window = new FrmMap;
        connect(m_window, &FrmMap::nodeChosen, this, &MapController::choose);
        connect(
            m_window, &FrmMap::neighbourhoodToggled, this, &MapController::setNeighbourhoodOnly);
        connect(m_window, &FrmMap::saveRequested, this, &MapController::saveMap);
        connect(m_window, &FrmMap::incomingChosen, this, &MapController::chooseIncoming);
        connect(m_window, &FrmMap::pathRequested, this, &MapController::drawPath);
        connect(m_window, &FrmMap::playToRequested, this, &MapController::playTo);
        connect(m_window, &FrmMap::createRequested, this, &MapController::createLocation);
        connect(m_window->view(), &MapView::nodeDragged, this, &MapController::addButton);
        m_dock = new QDockWidget(m_window->windowTitle(), m_mainWindow);
        m_dock->setObjectName(QStringLiteral("dockMap"));
        m_dock->setAllowedAreas(Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
        m_dock->setWidget(m_window);
        // Where the user left it last time, else at the right of the editor.
        if (!m_mainWindow->restoreDockWidget(m_dock)) {
            m_mainWindow->addDockWidget(Qt::RightDockWidgetArea, m_dock);
            m_mainWindow->resizeDocks({m_dock}, {m_mainWindow->width() * 2 / 5}, Qt::Horizontal);
        }
        connect(m_dock, &QDockWidget::topLevelChanged, this, [this](bool floating) {
            // Floated off a main window that reaches past the screen's edge,
            // it comes back wholly on the screen.
            if (floating)
                ScreenPlace::placeWithin(m_dock, m_dock->frameGeometry().topLeft(), m_mainWindow);
            Q_EMIT dockChanged();
        });
        connect(m_dock, &QDockWidget::dockLocationChanged, this, &MapController::dockChanged);
    }
    if (!isOpen()) {
        m_defaultView = true;
        m_firstDrawing = true;
    }
    rebuild();
    showDock();
}

void MapController::setEndings(const QStringList &names)
{
    m_endings = names;
    if (m_window)
        m_window->scene()->markEndings(names);
}

void MapController::showDock()
{
    m_window->show();
    m_dock->show();
    m_dock->raise();
    Q_EMIT dockChanged();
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
    MapScene *scene = m_building;
    m_building = nullptr;
    m_drawing.reset();
    if (locationCount(*scene->map()) >= MapScene::kGroupFrom)
        scene->addGroups(scene->map()->groups());
    showDrawing(scene);
}

void MapController::stopBuilding()
{
    m_slice.stop();
    m_drawing.reset();
    if (m_building)
        m_building->discardInSlices();
    m_building = nullptr;
}

void MapController::showDrawing(MapScene *scene)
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

    m_window->setScene(scene);
    // A drawing of a map older than the one read last marks no caret: the
    // next drawing does.
    const int caret = scene->map() == m_map.get() ? caretNode() : -1;
    scene->highlight(caret);
    m_window->setState(QString());

    if (m_firstDrawing || m_fitNext) {
        view->fitMap();
        // A large quest first shows the caret's part readable; the switch
        // shows all it has.
        if (m_firstDrawing && m_window->neighbourhoodOnly() && view->zoom() < 1)
            view->setZoom(1);
        view->reveal(caret);
        m_firstDrawing = false;
        m_fitNext = false;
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
    scene->markEndings(m_endings);
    showSelection();
    Q_EMIT mapDrawn();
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
    // The view shows all of what the switch shows now.
    m_fitNext = true;
    m_window->offerNeighbourhood(false);
    if (m_textChanged)
        rebuild();
    else
        layOut();
}

int MapController::currentNode(int node)
{
    // The node is one of the drawing shown.
    const QuestMap *drawn = m_window ? m_window->scene()->map() : nullptr;
    if (!drawn || !m_map || node < 0 || node >= drawn->nodes().size())
        return -1;
    if (!m_textChanged && drawn == m_map.get())
        return node;
    // The drawing is older than the text: find its node in the map of the
    // text as it stands, read again first when the text changed.
    const QString name = drawn->nodes()[node].name;
    const QuestMap::NodeKind kind = drawn->nodes()[node].kind;
    if (m_textChanged) {
        const QuestOutline outline(m_buffer.text());
        m_map = std::make_shared<const QuestMap>(outline);
        m_fullDot.clear();
        m_textChanged = false;
        m_pause.start();
    }
    for (qsizetype i = 0; i < m_map->nodes().size(); ++i) {
        if (m_map->nodes()[i].kind == kind && m_map->nodes()[i].name == name)
            return int(i);
    }
    return -1;
}

void MapController::choose(int drawnNode)
{
    const int node = currentNode(drawnNode);
    if (node < 0)
        return;
    const QuestMap::Node &chosen = m_map->nodes()[node];
    jumpToSpan(m_buffer, m_mainWindow, chosen.label.start, chosen.label.length);
    select(drawnNode);
}

void MapController::select(int drawnNode)
{
    const QuestMap::Node &node = m_window->scene()->map()->nodes()[drawnNode];
    m_selectedName = node.name;
    m_selectedKind = int(node.kind);
    showSelection();
}

namespace {

// The node of the drawing with this name and kind, or -1.
int findNode(const QuestMap *map, const QString &name, int kind)
{
    if (!map || kind < 0)
        return -1;
    for (qsizetype i = 0; i < map->nodes().size(); ++i) {
        if (int(map->nodes()[i].kind) == kind && map->nodes()[i].name == name)
            return int(i);
    }
    return -1;
}

QString jumpWord(const QuestMap::Jump &jump)
{
    if (jump.inCode)
        return QStringLiteral("btn");
    switch (jump.kind) {
    case QuestOutline::JumpKind::Goto:
        return QStringLiteral("goto");
    case QuestOutline::JumpKind::Proc:
        return QStringLiteral("proc");
    case QuestOutline::JumpKind::Button:
        return QStringLiteral("btn");
    case QuestOutline::JumpKind::Link:
        break;
    }
    return QStringLiteral("ссылка");
}

} // namespace

void MapController::showSelection()
{
    MapScene *scene = m_window->scene();
    const QuestMap *drawn = scene->map();
    const int node = findNode(drawn, m_selectedName, m_selectedKind);
    QListWidget *list = m_window->incomingList();
    list->clear();
    m_incoming.clear();
    if (node < 0) {
        m_window->offerForSelection(false, false);
        return;
    }
    // Line numbers of the text the drawing was read from: its offsets.
    const QString text = m_buffer.text();
    m_incoming = drawn->jumpsInto(node);
    int line = 1;
    int counted = 0;
    for (int i : std::as_const(m_incoming)) {
        const QuestMap::Jump &jump = drawn->jumps()[i];
        const int at = qMin(jump.span.start, int(text.size()));
        if (at < counted) {
            line = 1;
            counted = 0;
        }
        line += int(QStringView(text).mid(counted, at - counted).count(u'\n'));
        counted = at;
        QString entry = QStringLiteral("%1, строка %2: %3")
                            .arg(jumpWord(jump))
                            .arg(line)
                            .arg(drawn->nodes()[jump.from].name);
        if (!jump.caption.isEmpty())
            entry += QStringLiteral(" — «%1»").arg(jump.caption);
        list->addItem(entry);
    }
    const QuestMap::NodeKind kind = drawn->nodes()[node].kind;
    m_window->offerForSelection(kind == QuestMap::NodeKind::Location,
                                kind == QuestMap::NodeKind::Missing);
}

void MapController::chooseIncoming(int row)
{
    const QuestMap *drawn = m_window->scene()->map();
    if (!drawn || row < 0 || row >= m_incoming.size())
        return;
    const TextSpan span = drawn->jumps()[m_incoming[row]].span;
    jumpToSpan(m_buffer, m_mainWindow, m_buffer.validOffset(span.start), span.length);
}

void MapController::drawPath()
{
    MapScene *scene = m_window->scene();
    const int node = findNode(scene->map(), m_selectedName, m_selectedKind);
    if (node < 0)
        return;
    const QList<QuestMap::Step> path = scene->map()->pathFromStart(node);
    scene->markPath(path);
    if (path.isEmpty() && node != scene->map()->startNode())
        m_window->setState(QStringLiteral("Сюда не ведёт ни один путь от начала."));
}

void MapController::playTo()
{
    MapScene *scene = m_window->scene();
    const int node = findNode(scene->map(), m_selectedName, m_selectedKind);
    if (node < 0 || !m_player)
        return;
    const QList<QuestMap::Step> path = scene->map()->pathFromStart(node);
    if (path.isEmpty() && node != scene->map()->startNode())
        return;
    scene->markPath(path);
    FrmPlayer::Replay moves;
    moves.choices = scene->map()->choicesOf(path);
    m_player->replay(m_buffer.text(), moves);
}

void MapController::createLocation()
{
    MapScene *scene = m_window->scene();
    const int node = findNode(scene->map(), m_selectedName, m_selectedKind);
    if (node < 0 || !m_host || scene->map()->nodes()[node].kind != QuestMap::NodeKind::Missing)
        return;
    // At the end of the text, as the location editor writes it.
    m_buffer.setSelStart(m_buffer.length());
    m_buffer.setSelLength(0);
    LocationWriter::write(
        m_buffer, *m_host, m_selectedName, LocationWriter::body(true, true), true);
    m_selectedKind = int(QuestMap::NodeKind::Location);
    rebuild();
}

void MapController::addButton(int fromDrawn, int toDrawn)
{
    const QuestMap *drawn = m_window->scene()->map();
    if (!drawn || fromDrawn == toDrawn)
        return;
    const QString target = drawn->nodes()[toDrawn].name;
    const int from = currentNode(fromDrawn);
    if (from < 0 || m_map->nodes()[from].kind != QuestMap::NodeKind::Location)
        return;
    const std::optional<QString> caption
        = m_dialogs.input(QStringLiteral("Надпись на кнопке к «%1»:").arg(target),
                          QStringLiteral("Новая кнопка"),
                          target);
    if (!caption || caption->trimmed().isEmpty())
        return;
    const QString line = QStringLiteral("btn %1, %2").arg(target, caption->trimmed());
    const QuestMap::Node &source = m_map->nodes()[from];
    const QString text = m_buffer.text();
    const auto lineStart = [&](int offset) {
        const qsizetype at = text.lastIndexOf(u'\n', qMax(offset - 1, 0));
        return offset == 0 || at < 0 ? 0 : int(at + 1);
    };
    const auto lineEnd = [&](int offset) {
        const qsizetype at = text.indexOf(QStringLiteral("\r\n"), offset);
        return at < 0 ? int(text.size()) : int(at);
    };
    const TextSpan last = source.lastCommand.length > 0 ? source.lastCommand : source.label;
    const bool endsWithEnd = source.lastCommand.length > 0
                             && text.mid(last.start, last.length)
                                        .trimmed()
                                        .compare(QLatin1String("end"), Qt::CaseInsensitive)
                                    == 0;
    // One edit, one undo step: the button before the location's last line
    // when that is `end`, else behind its last command.
    if (endsWithEnd) {
        m_buffer.setSelStart(lineStart(last.start));
        m_buffer.setSelLength(0);
        m_buffer.setSelText(line + QStringLiteral("\r\n"));
    } else {
        m_buffer.setSelStart(lineEnd(last.start + last.length));
        m_buffer.setSelLength(0);
        m_buffer.setSelText(QStringLiteral("\r\n") + line);
    }
    rebuild();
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
