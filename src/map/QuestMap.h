#pragma once

#include "core/TextSpan.h"
#include "urq/QuestOutline.h"

#include <QList>
#include <QString>
#include <QStringView>

// The map of a quest as nodes and edges: a node for every location (in text
// order), one for the commands before the first label when there are any, and
// one for every target that names no location (missing, or computed at run
// time); an edge for every distinct jump (buttons and links solid and labelled
// with their captions, goto and proc dashed, running on into the next
// location dotted). Both the Graphviz graph of `tarvel-cli graph` and the map
// window are drawn from it. Widget-free.
class QuestMap
{
public:
    enum class NodeKind : quint8 {
        Location,
        Preamble, // the commands before the first label
        Missing,  // a target that names no location
        Computed, // a target holding `#...$`
    };
    struct Node
    {
        NodeKind kind = NodeKind::Location;
        QString id;   // its name in the DOT graph: "L3", "start", "X0"
        QString name; // the location's name or the target as written
        int location = -1;
        bool start = false;       // the location the game starts in
        bool repeated = false;    // a second label line of a name already used
        bool unreachable = false; // the game never gets there from its start
        int apart = -1;           // the checker's group of locations apart from the start
        TextSpan label;           // a location's label line from its colon; where a target
                                  // that names no location is first written
        TextSpan lastCommand;     // a location's last command (empty: none)
    };

    enum class EdgeStyle : quint8 { Solid, Dashed, Dotted };
    struct Edge
    {
        int from = -1; // node indices
        int to = -1;
        EdgeStyle style = EdgeStyle::Solid;
        QString label;         // a button's or link's caption, "proc"
        bool missing = false;  // to a missing target
        bool computed = false; // to a computed target
    };

    // A jump as written, every time it is written (edges() draws each once).
    struct Jump
    {
        int from = -1; // node indices
        int to = -1;
        QuestOutline::JumpKind kind = QuestOutline::JumpKind::Goto;
        bool inCode = false; // inside the code of a button or link
        QString caption;     // a button's caption or a link's text
        TextSpan span;       // where the target is written
        int edge = -1;       // the edge that draws it
        // The choice that makes it in the player, as `tarvel-cli play
        // --choices` names it ("2": the location's second button, "L1": its
        // first link); empty for a jump the game makes by itself.
        QString choice;
    };
    // A step of a way through the map: a jump, or running on from a location
    // into the next one (jump -1).
    struct Step
    {
        int from = -1;
        int to = -1;
        int jump = -1;
        int edge = -1;
    };

    explicit QuestMap(const QuestOutline &outline);

    const QList<Node> &nodes() const { return m_nodes; }
    const QList<Edge> &edges() const { return m_edges; }
    // The node of a location.
    int nodeOfLocation(int location) const { return location; }
    // The node of the location whose label line or lines below it hold this
    // text offset (the one above the first label when it lies before), or -1.
    int nodeAt(int offset) const;

    const QList<Jump> &jumps() const { return m_jumps; }
    // The jumps that lead into `node`, in text order.
    QList<int> jumpsInto(int node) const;
    // The node the game starts in: the commands before the first label when
    // there are any, else the first location; -1 for an empty map.
    int startNode() const;
    // The way from the start to `node` with the fewest choices (jumps the game
    // makes by itself cost none), and of two as short the fewer steps; empty
    // when `node` is the start or cannot be reached.
    QList<Step> pathFromStart(int node) const;
    // The choices that make those steps, in order.
    QStringList choicesOf(const QList<Step> &path) const;

    // Locations seen together on a large map: each group of locations the
    // game cannot reach from its start (by the checker's groups), then the
    // others by the prefix their names share ("area3" for area3_1, area3_2;
    // "vietnam" for vietnam1, vietnam_jungle), in the order of their first
    // location; only groups of at least `smallest`.
    struct Group
    {
        QString name; // "area3*", "недостижимые 1"
        QList<int> nodes;
    };
    QList<Group> groups(int smallest = 3) const;
    // The prefix a name is grouped by: up to its first `_`, `-`, `.` or
    // space, else without its closing digits; "" when nothing is left.
    static QString namePrefix(const QString &name);

    // Nodes within `steps` edges of `node`, either way, `node` first.
    QList<int> neighbourhood(int node, int steps) const;

    // The whole map in Graphviz DOT, named `name`.
    QString dot(const QString &name) const;
    // The graph that Graphviz lays out for the map window: `nodes` (all when
    // empty; the first is the one the layout grows from) and the edges that
    // shape the layout, each with id="E<index in edges()>". While there are
    // few edges that is all of them with their captions; else only those
    // that lead one jump further from the first node (or from the first node
    // of a part it does not reach), without captions, which keeps the layers
    // few and the edges short: the window draws the rest itself.
    QString layoutDot(const QList<int> &nodes = {}) const;
    // Edges between shown nodes beyond which layoutDot() keeps only those.
    static constexpr int kFewEdges = 300;

private:
    enum class DotFor : quint8 {
        Reading,     // the whole graph for people and tools
        Layout,      // with edge ids
        QuickLayout, // with edge ids, without edge captions
    };
    QString writeDot(const QString &name,
                     const QList<bool> &shownNodes,
                     const QList<bool> &shownEdges,
                     DotFor use) const;

    QList<Node> m_nodes;
    QList<Edge> m_edges;
    QList<Jump> m_jumps;
    QList<int> m_labelStarts; // the locations' label offsets, in text order
    // Edges side by side by node, both ways, for neighbourhoods.
    QList<int> m_firstLink;
    QList<int> m_links;
};
