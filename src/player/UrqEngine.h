#pragma once

#include "player/Mulberry32.h"
#include "player/UrqInventory.h"
#include "player/UrqReport.h"
#include "urq/QuestScript.h"
#include "urq/UrqDialect.h"
#include "urq/UrqExpression.h"
#include "urq/UrqSyntax.h"
#include "urq/UrqValue.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// The URQ 1.xx interpreter: runs a loaded quest line by line and stops at every
// point where a player has to show something and wait (a choice, a pause, an
// answer, a key), or where the game quits or fails. A front end drives it: it
// calls advance() until a report is ready, shows the report, and answers with
// a click, an input or a key. Nothing here touches files, processes or widgets;
// the random numbers and the clock are given from outside.
class UrqEngine : private UrqVariableSource
{
public:
    using Operator = UrqSyntax::Operator;

    struct Options
    {
        qint64 seed = 1;
        std::function<double()> clock = [] {
            return 43200.0; // seconds since midnight
        };
        std::function<double()> date = [] {
            return 11323.0; // days since 1970-01-01 (2001-01-01)
        };
        // The dialect a game starts in (a quest may switch with `urq_mode`).
        UrqDialect dialect;
        qint64 maxLinesPerStep = 1000000; // lines read between two reports
        qsizetype maxString = 1 << 20;    // characters in one built string or line
        qsizetype maxScreen = 8 << 20;    // characters of text on the screen
        int maxDepth = 100000;            // nested procedures
        // Characters cut up, substituted and parsed between two reports: a
        // pathological line (thousands of nested `if`s or chained commands in
        // one huge line) stops here instead of freezing the player.
        qint64 maxWorkPerStep = qint64(256) << 20;
        qsizetype maxVariables = 1000000;
        qsizetype maxItems = 10000;
    };

    explicit UrqEngine(QuestScript script);
    UrqEngine(QuestScript script, Options options);

    const QuestScript &script() const { return m_script; }

    // Starts over from the first line with fresh variables and inventory.
    void start();
    // Starts over at the label line with the given index, as if the location had
    // been entered by a click (current_loc names it).
    void startAt(int labelLine);

    // True while the engine has work to do before its next report.
    bool isRunning() const { return m_run == Run::Running; }
    // True once the game has quit or failed.
    bool isOver() const { return m_run == Run::Quit || m_run == Run::Failed; }
    // Runs up to `lines` lines (all that are needed when negative). Returns true
    // when a report point was reached; report() then holds it.
    bool advance(qint64 lines = -1);
    const UrqReport &report() const { return m_report; }

    // Answers to a wait; each makes the engine run again.
    void answerInput(const QString &answer);
    void answerKey(int code);
    void finishPause();
    // Clicks while a choice is awaited; false when there is no such entry.
    bool clickButton(int index);
    bool clickLink(int index);
    bool useAction(int index);
    // Clicks a link by the number its anchor carries; false when it is not live.
    bool clickLinkNumber(int number);

    // The whole screen as HTML: every text piece, a line break after each line.
    QString screenHtml() const;
    // The HTML with each of the player's link anchors turned into
    // <a href="urq:N">, N being the number clickLinkNumber() takes: the form in
    // which a window tells those links apart from any other.
    static QString withUrqLinks(const QString &html);
    QList<UrqInventory::Item> inventory() const { return m_inventory.items(); }
    QList<UrqUse> uses() const;

    // The author sets the game's state between two steps, as `name = value`
    // would: `name` a variable, or `inv_ITEM` for an item's count (0 or less
    // takes the item away). `value` in double quotes is a string, else a
    // number when it reads as one, else a string. The screen, the choices and
    // the wait stay as they are.
    void setByAuthor(const QString &name, const QString &value);

    // The value of a variable, as an expression reads it (for tests and tools).
    UrqValue variable(const QString &name);
    // The dialect whose rules the next line runs by.
    UrqDialect dialect() const { return m_nextDialect; }

    // The value of an expression in the game's state now, for tools that watch
    // a game: the game is left as it was (`rnd` draws from a copy of the
    // generator). Nothing, with *bad set, for an expression that cannot run.
    UrqValue peek(const QString &expression, bool *bad = nullptr);
    // A variable the game has set, with the source line (1-based) of the
    // command that set it last (0 when the player set it itself).
    struct VariableState
    {
        QString name; // lower case, as the game keeps it
        UrqValue value;
        int line = 0;
    };
    // Every variable the game has set, in the order they were first named.
    QList<VariableState> variables() const;
    // The source line (1-based) the game last ran.
    int sourceLine() const { return m_sourceLine; }
    // The index in report().links of the live link whose anchor carries
    // `number`, or -1.
    int linkIndex(int number) const;
    // For tools that play many games in a row on one engine (random play-testing).
    // Starts over from the first line with `rnd` seeded anew; the commands and
    // expressions parsed so far are kept.
    void restart(qint64 seed);
    // Counts each line run, by its index in the script, into `counts` (an array
    // of script().lineCount() entries the caller owns); nullptr stops counting.
    void setLineCounter(quint32 *counts) { m_lineCounts = counts; }
    // Where the button or the live link with that index leads, as written: a
    // label or code; "" for no such entry.
    QString buttonTarget(int index) const;
    QString linkTarget(int index) const;

    // For tools that walk every outcome of chance: when set, each `rnd` (range
    // 0) and `rndN` (range N) takes its number in [0, 1) from here instead of
    // the seeded generator. nullptr goes back to the generator.
    class Chance
    {
    public:
        virtual ~Chance() = default;
        virtual double next(double range) = 0;
    };
    void setChance(Chance *chance) { m_chance = chance; }
    // Counts each `if` run by the script line it stands on: entry 2 * line when
    // its condition held, 2 * line + 1 when not (an array of 2 * lineCount()
    // entries the caller owns); nullptr stops counting.
    void setBranchCounter(quint32 *counts) { m_branchCounts = counts; }

    // The game as it stands: everything start() resets, to come back to with
    // restore(). The parsed commands stay with the engine. A snapshot of one
    // engine may be restored on another engine of the same script.
    // Without `text`, the text on the screen is left out (a search over the
    // game's states needs only what decides the game): restored, the game goes
    // on the same, its earlier text gone from the screen.
    class Snapshot;
    Snapshot snapshot(bool text = true) const;
    void restore(const Snapshot &snapshot);
    // A hash of what decides the rest of the game: the line and the procedure
    // stack with the chains waiting in it, every variable set (the visit
    // counters and the location among them), the inventory in its order, the
    // buttons and live links on offer, what the game waits for and the
    // dialect. The text on the screen, the pictures and the music are left out;
    // so is the generator, which a Chance replaces. The same for a restored
    // snapshot on any engine of the script.
    quint64 stateHash() const;
    // Variables (trimmed, lower case) stateHash() leaves out: for a search
    // that knows the quest never reads them (a visit counter it never names).
    void leaveOutOfState(const QSet<QString> &names);

private:
    enum class Run : quint8 { Running, Choice, Pause, Input, AnyKey, Quit, Failed };
    struct Level
    {
        QString pending;  // the rest of the chain waiting to run
        int returnTo = 0; // the line a procedure returns to
    };
    struct Piece
    {
        QString html;
        bool endsLine = false;
    };
    struct Button
    {
        QString target;
        QString caption;
        int sourceLine = 0;
        bool operator==(const Button &) const = default;
    };
    struct Link
    {
        int number = 0;
        QString target;
        QString caption;
        int sourceLine = 0;
        bool operator==(const Link &) const = default;
    };
    struct AfterCommon
    {
        enum class Kind : quint8 { Jump, Code } kind = Kind::Code;
        QString text; // the label or the code
    };

    // UrqVariableSource
    UrqValue read(const UrqVarRef &ref) override;

    void reset();
    struct Compiled;
    std::shared_ptr<const Compiled> compile(QStringView text);
    std::shared_ptr<const Compiled> compiledCommand(const QString &text);
    void execute(const QString &text);
    void execute(const Compiled *command);
    void runCommand(const QString &command);
    void runOperator(Operator op, QStringView arg);
    void assign(const QString &command, qsizetype eq);
    void buttonFirstForm(const Compiled *c);
    void addButton(const QString &target, const QString &caption);
    void jump(const QString &target, bool asProcedure);
    void enter(int line, QStringView written, bool asProcedure);
    // What entering a label by a jump or a click records: its visit and, as
    // the dialect has it, `location` and (`moveLocation`) `current_loc`.
    void visit(int line, bool moveLocation);
    void endCommand();

    QString substitute(QStringView text);
    // A text without `#` comes back shared, not copied.
    QString substitute(const QString &text);
    QString withFixedForms(QStringView text);
    QString substituteExpressions(QString s, qsizetype from, int replacements, qint64 work);
    static QStringView pieceExpression(QStringView s, qsizetype at, qsizetype end);
    bool replacementFits(
        qsizetype size, qsizetype removed, qsizetype inserted, int *replacements, qint64 *work);
    struct Substitution;
    std::shared_ptr<const Substitution> substitution(QStringView text);
    QString substitute(const Substitution &plan);
    // The plan for `text`, made on first use.
    const Substitution &planned(std::shared_ptr<const Substitution> &plan, const QString &text);
    UrqValue evaluate(QStringView text);
    UrqValue evaluate(const UrqExpression &compiled, QStringView text);
    std::shared_ptr<const UrqExpression> expression(QStringView text);

    void addPiece(const QString &html, bool endsLine);
    QString withLinks(const QString &text);
    QString linkAnchor(const QString &text, const QString &target);
    void clearText();
    void clearLinks();
    void killLinks(bool unreportedOnly);
    void showImage(const QString &argument);
    void inventoryChange(QStringView argument, bool taking);
    void inventoryKill(QStringView argument);
    void splitTokens(QStringView argument);
    void setMusic(const QString &file);
    void addEffect(UrqSideEffect::Kind kind, const QString &argument);

    void setVar(const QString &name, UrqValue value);
    // Stores under a name already trimmed and lower-cased.
    void storeVar(const QString &key, UrqValue value);
    UrqValue var(const QString &name) const;
    // Variables live in slots: a name (trimmed, lower case) is resolved to its
    // slot once, when a command is compiled, and then read and written by
    // index. -1 when the table of names is full.
    int slotOf(const QString &key);
    UrqValue readSlot(int slot) const;
    void storeSlot(int slot, UrqValue value);
    void clearVariables();
    // The slot counting the visits of the label on that line, as the dialect
    // counts them; found once per label.
    int visitSlot(int line);
    const QString &labelName(int line);
    // Counts work done in this step; false (and the game failed) past the limit.
    bool spend(qsizetype characters);
    void fail(UrqReport::Fault fault, const QString &detail = QString());

    // Clicks a button's or link's target: true for a label (the screen was
    // cleared), false for code (the caller removes what was clicked).
    bool clickTarget(const QString &target, const QString &caption, int sourceLine);
    void beginClick(const QString &caption, AfterCommon after, int sourceLine);
    void afterCommon();
    void makeReport();

    // Each engine's own, never given twice in a process: a snapshot knows the
    // engine whose slots it numbers by.
    const quint64 m_id = nextId();
    static quint64 nextId();
    QuestScript m_script;
    Options m_options;
    QList<QString> m_useLabels; // the inventory's action labels, in file order
    // What the inventory offers for an item, and the names of the variables
    // that hide or rename it; the labels never change, so each item's is
    // made once, on first use.
    struct ItemUses
    {
        struct Action
        {
            QString label;
            QString verb;    // "" for the default action
            QString hide;    // hide_<label>
            QString display; // display_<label>
            QString shown;   // the verb as shown when not renamed
        };
        QString hide;          // hide_use_<item>
        QString display;       // display_use_<item>
        QString shown;         // the item as shown when not renamed
        QList<Action> actions; // in reverse file order of their labels
    };
    // By the item's name as written ("inv": the inventory's own actions).
    mutable QHash<QString, ItemUses> m_itemUses;
    const ItemUses &usesOf(const QString &item) const;
    Mulberry32 m_random;
    struct Variable
    {
        QString name;
        UrqValue value;
        bool set = false;
        bool special = false;  // read by name: its value may come from the player
        int line = 0;          // the source line of the last assignment
        quint64 nameHash = 0;  // for stateHash()
        bool unhashed = false; // left out of stateHash()
    };
    QSet<QString> m_unhashed; // see leaveOutOfState()
    // Snapshots hold the variables in runs of kRun slots: a run whose slots
    // hold what they held at the last snapshot or restore is shared, not
    // copied. The names are not in the runs: slot i of an engine always has
    // the same name, kept in m_slotNames (a list that only grows, shared with
    // the snapshots).
    static constexpr int kRun = 16;
    struct SlotRun
    {
        struct Entry
        {
            UrqValue value;
            int line = 0;
            bool set = false;
        };
        int size = 0; // slots in use; only the last run has fewer than kRun
        Entry entries[kRun];
    };
    mutable std::vector<std::shared_ptr<const SlotRun>> m_runs; // as last snapshot or restore
    mutable std::vector<char> m_changedRuns;
    // The runs this engine made that some snapshot still holds, by a hash of
    // their slots: states that differ in a few variables share the runs of
    // the others, whichever state made them first.
    mutable std::unordered_map<quint64, std::weak_ptr<const SlotRun>> m_madeRuns;
    mutable size_t m_madeRunsSwept = 0; // the count at the last sweep
    std::shared_ptr<const SlotRun> runOf(qsizetype first, int size) const;
    void changedSlot(int slot)
    {
        const size_t run = size_t(slot / kRun);
        if (run < m_changedRuns.size())
            m_changedRuns[run] = 1;
    }
    // True when slots [first, first + run.size) hold what `run` holds.
    bool holdsRun(const SlotRun &run, qsizetype first) const;
    QList<QString> m_slotNames;
    // The choices of the last snapshot taken or restored: a snapshot whose
    // lists are equal to these shares them instead of holding copies (a
    // state's choices are mostly those of the state it came from).
    struct Choices
    {
        QList<Button> buttons;
        QList<Link> links;
        QStringList buttonCaptions;
        QStringList linkCaptions;
        QList<UrqUse> uses;
    };
    mutable Choices m_lastChoices;
    QList<Variable> m_slots;
    QHash<QString, int> m_slotIndex;
    qsizetype m_setVariables = 0;
    int m_currentLocSlot = -1;
    int m_previousLocSlot = -1;
    QList<int> m_countSlots;     // by label line: `count_<label>`
    QList<int> m_labelVarSlots;  // by label line: `<label>` (ripurq)
    QList<QString> m_labelNames; // by label line, filled on first use
    UrqInventory m_inventory;
    QList<UrqInventory::Item> m_reportedInventory;

    QList<Piece> m_pieces;
    qsizetype m_reportedPieces = 0; // the pieces shown at a report point
    qsizetype m_cleanPieces = 0;    // the pieces whose link anchors were removed
    qsizetype m_screenChars = 0;
    bool m_clsPending = false;
    QList<Button> m_buttons;
    QList<Link> m_links; // live links, in creation order
    int m_nextLink = 0;
    QList<UrqSideEffect> m_effects;
    QList<UrqNotice> m_missing;
    QString m_music; // the file playing, "" when none
    bool m_musicLoops = false;

    QList<Level> m_levels;
    int m_position = 0;
    int m_sourceLine = 0;
    Run m_run = Run::Failed;
    qint64 m_linesThisStep = 0;
    qint64 m_workThisStep = 0;
    double m_pauseMs = 0;
    QString m_waitVariable;
    UrqReport::Fault m_fault = UrqReport::Fault::None;
    QString m_faultDetail;
    int m_errorLine = 0;

    bool m_inCommon = false;
    int m_savedPosition = 0;
    QList<Level> m_savedLevels;
    AfterCommon m_after;

    UrqReport m_report;
    // Looked up by a view of the text, without a copy of it.
    struct TextHash
    {
        using is_transparent = void;
        size_t operator()(QStringView text) const noexcept { return qHash(text); }
    };
    struct TextEqual
    {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
    };
    std::unordered_map<QString, std::shared_ptr<const UrqExpression>, TextHash, TextEqual>
        m_expressions;
    QHash<QString, std::shared_ptr<const Compiled>> m_commands;
    // By script line, made on first run: with the `;` comment cut, and whole.
    QList<std::shared_ptr<const Compiled>> m_lineCommands;
    QList<std::shared_ptr<const Compiled>> m_uncutLineCommands;
    UrqDialect m_dialect;              // the rules of the line running
    UrqDialect m_nextDialect;          // those of the next line (`urq_mode` switches here)
    quint32 *m_lineCounts = nullptr;   // see setLineCounter()
    quint32 *m_branchCounts = nullptr; // see setBranchCounter()
    Chance *m_chance = nullptr;        // see setChance()
    int m_lineIndex = 0;               // the script line running

public:
    class Snapshot
    {
    private:
        friend class UrqEngine;
        quint64 origin = 0; // the engine's id
        Mulberry32 random;
        // The variables in runs of slots, each run shared with the snapshots
        // before in which it did not change.
        std::vector<std::shared_ptr<const SlotRun>> runs;
        QList<QString> names; // by slot, for a restore on another engine
        qsizetype setVariables = 0;
        UrqInventory inventory;
        QList<UrqInventory::Item> reportedInventory;
        QList<Piece> pieces;
        qsizetype reportedPieces = 0;
        qsizetype cleanPieces = 0;
        qsizetype screenChars = 0;
        bool clsPending = false;
        QList<Button> buttons;
        QList<Link> links;
        int nextLink = 0;
        QList<UrqSideEffect> effects;
        QList<UrqNotice> missing;
        QString music;
        bool musicLoops = false;
        QList<Level> levels;
        int position = 0;
        int sourceLine = 0;
        int lineIndex = 0;
        Run run = Run::Failed;
        qint64 linesThisStep = 0;
        qint64 workThisStep = 0;
        double pauseMs = 0;
        QString waitVariable;
        UrqReport::Fault fault = UrqReport::Fault::None;
        QString faultDetail;
        int errorLine = 0;
        bool inCommon = false;
        int savedPosition = 0;
        QList<Level> savedLevels;
        AfterCommon after;
        UrqReport report;
        UrqDialect dialect;
        UrqDialect nextDialect;
    };
};
