#include "player/UrqEngine.h"

#include "player/UrqFaults.h"
#include "urq/UrqText.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Spreads the bits of a 64-bit value (the finalizer of splitmix64).
quint64 spread(quint64 x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Texts hash with a fixed seed: the same in every process.
quint64 textHash(const QString &text)
{
    return spread(quint64(qHash(text, size_t(0x5bd1e995))));
}

quint64 numberHash(double number)
{
    if (number == 0)
        number = 0; // -0 as 0
    quint64 bits = 0;
    static_assert(sizeof bits == sizeof number);
    std::memcpy(&bits, &number, sizeof bits);
    return spread(bits ^ 0x2545f4914f6cdd1dULL);
}

quint64 valueHash(const UrqValue &value)
{
    if (value.isString())
        return spread(textHash(value.stringValue()) ^ 0x9e3779b97f4a7c15ULL);
    if (value.isNothing())
        return 0x7f4a7c159e3779b9ULL;
    return numberHash(value.toNumber());
}

// Folds one more part into an ordered hash.
void fold(quint64 &hash, quint64 part)
{
    hash = spread(hash ^ part) + 0x632be59bd9b4e019ULL;
}

} // namespace

namespace {

using UrqSyntax::splitWord;

// A sound or music file as the transcript names it: trimmed, forward slashes,
// no leading slash.
QString mediaPath(QStringView file)
{
    QString path = UrqText::trim(file);
    path.replace(u'\\', u'/');
    if (path.startsWith(u'/'))
        path.remove(0, 1);
    return path;
}

QString escapeAttribute(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case 0xA0:
            out += QLatin1String("&nbsp;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

const QLatin1String kAnchorStart("<a data-action=\"");
const QLatin1String kAnchorRest("\" class=\"button\" href=\"#\">");
const QLatin1String kToggleStart(
    "<a href=\"#\" class=\"dropdown dropdown-toggle\" type=\"button\" id=\"dropdownMenu");
const QLatin1String kToggleRest("\" data-toggle=\"dropdown\">");

// Every link anchor the player made (and every drop-down toggle) turned into its
// plain text; other anchors stay.
QString withoutLinkAnchors(const QString &html)
{
    if (!html.contains(kAnchorStart) && !html.contains(kToggleStart))
        return html;
    QString out;
    qsizetype i = 0;
    while (i < html.size()) {
        qsizetype bodyAt = -1;
        for (const auto &[start, rest] :
             {std::pair{kAnchorStart, kAnchorRest}, std::pair{kToggleStart, kToggleRest}}) {
            if (!QStringView(html).mid(i).startsWith(start))
                continue;
            qsizetype j = i + start.size();
            while (j < html.size() && html[j].isDigit())
                ++j;
            if (QStringView(html).mid(j).startsWith(rest))
                bodyAt = j + rest.size();
            break;
        }
        const qsizetype close = bodyAt < 0 ? -1 : html.indexOf(QLatin1String("</a>"), bodyAt);
        if (close < 0) {
            out += html[i++];
            continue;
        }
        out += UrqText::htmlToPlainText(QStringView(html).mid(bodyAt, close - bodyAt));
        i = close + 4;
    }
    return out;
}

} // namespace

UrqEngine::UrqEngine(QuestScript script)
    : UrqEngine(std::move(script), Options())
{}

quint64 UrqEngine::nextId()
{
    static std::atomic<quint64> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

UrqEngine::UrqEngine(QuestScript script, Options options)
    : m_script(std::move(script))
    , m_options(std::move(options))
{
    if (m_options.dialect.printsHtmlBlocks())
        m_script.printHtmlBlocks();
    for (const QString &label : m_script.labelNames()) {
        if (label.startsWith(QLatin1String("use_")))
            m_useLabels.append(label);
    }
    // The parsed commands and expressions depend on the script alone: they stay
    // across restarts.
    m_lineCommands.fill(nullptr, m_script.lineCount());
    m_uncutLineCommands.fill(nullptr, m_script.lineCount());
    m_countSlots.fill(-1, m_script.lineCount());
    m_labelVarSlots.fill(-1, m_script.lineCount());
    m_labelNames.resize(m_script.lineCount());
    m_currentLocSlot = slotOf(QStringLiteral("current_loc"));
    m_previousLocSlot = slotOf(QStringLiteral("previous_loc"));
    start();
}

void UrqEngine::reset()
{
    m_random = Mulberry32(m_options.seed);
    clearVariables();
    m_inventory.clear();
    m_reportedInventory.clear();
    m_pieces.clear();
    m_reportedPieces = 0;
    m_cleanPieces = 0;
    m_screenChars = 0;
    m_clsPending = false;
    m_buttons.clear();
    m_links.clear();
    m_nextLink = 0;
    m_effects.clear();
    m_missing.clear();
    m_music.clear();
    m_musicLoops = false;
    m_levels = {Level{}};
    m_position = 0;
    m_lineIndex = 0;
    m_run = Run::Running;
    m_linesThisStep = 0;
    m_workThisStep = 0;
    m_inCommon = false;
    m_savedLevels.clear();
    m_report = UrqReport();
    m_dialect = m_nextDialect = m_options.dialect;

    const QString first = m_script.firstLabel();
    const UrqValue location
        = m_script.labelNames().isEmpty() ? UrqValue::number(0) : UrqValue::string(first);
    // What the player sets itself comes from no line of the quest.
    m_sourceLine = 0;
    storeSlot(m_currentLocSlot, location);
    storeSlot(m_previousLocSlot, location);
    storeVar(QStringLiteral("urq_mode"), UrqValue::string(m_dialect.name()));
    storeVar(QStringLiteral("tokens_delim"), UrqValue::string(QStringLiteral(" ,\"?!")));
    m_sourceLine = m_script.sourceLine(0);
}

void UrqEngine::start()
{
    reset();
}

void UrqEngine::restart(qint64 seed)
{
    m_options.seed = seed;
    reset();
}

QString UrqEngine::buttonTarget(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index].target : QString();
}

QString UrqEngine::linkTarget(int index) const
{
    return index >= 0 && index < m_links.size() ? m_links[index].target : QString();
}

void UrqEngine::startAt(int labelLine)
{
    reset();
    if (labelLine < 0 || labelLine >= m_script.lineCount())
        return;
    m_position = labelLine;
    const UrqValue name = UrqValue::string(m_script.labelNameOf(labelLine));
    storeSlot(m_currentLocSlot, name);
    storeSlot(m_previousLocSlot, name);
}

// ---------------------------------------------------------------- running

bool UrqEngine::advance(qint64 lines)
{
    if (m_run != Run::Running)
        return true;
    qint64 used = 0;
    for (;;) {
        while (m_run == Run::Running) {
            if (m_levels.last().pending.isEmpty()) {
                if (lines >= 0 && used >= lines)
                    return false;
                if (m_position >= m_script.lineCount()) {
                    fail(UrqReport::Fault::PastLastLine);
                    break;
                }
                if (++m_linesThisStep > m_options.maxLinesPerStep) {
                    fail(UrqReport::Fault::EndlessLoop, QString::number(m_options.maxLinesPerStep));
                    break;
                }
                ++used;
                const int index = m_position++;
                m_lineIndex = index;
                if (m_lineCounts)
                    ++m_lineCounts[index];
                m_sourceLine = m_script.sourceLine(index);
                if (m_script.line(index).isEmpty())
                    continue;
                m_dialect = m_nextDialect;
                const bool cut = m_dialect.cutsComments();
                std::shared_ptr<const Compiled> &command
                    = (cut ? m_lineCommands : m_uncutLineCommands)[index];
                if (!command) {
                    auto compiled = compile(m_script.runnableLine(index, cut));
                    if (m_run != Run::Running)
                        break;
                    command = std::move(compiled);
                }
                execute(command.get());
            }
            while (m_run == Run::Running && !m_levels.last().pending.isEmpty())
                execute(std::exchange(m_levels.last().pending, QString()));
        }
        if (!m_inCommon)
            break;
        // The common location is over: an `end`, or a wait that ends it too.
        m_inCommon = false;
        if (m_run == Run::Quit || m_run == Run::Failed)
            break;
        m_position = m_savedPosition;
        m_levels = std::exchange(m_savedLevels, {});
        m_run = Run::Running;
        afterCommon();
    }
    makeReport();
    return true;
}

// A command text cut up once: what kind of command it is, its chain, and for a
// head without substitutions the operator, argument, names and expression, so
// that running it again costs no parsing.
struct UrqEngine::Compiled
{
    enum class Kind : quint8 { Nothing, If, ButtonFirstForm, Simple };
    enum class Head : quint8 { Nothing, Label, Op, Assign, PlainAssign };

    Kind kind = Kind::Nothing;
    // Simple
    bool hasChain = false;
    QString chain;        // the rest after the first `&`
    QString head;         // the command itself, leading blanks dropped
    bool dynamic = false; // holds `#`: substituted and parsed as it runs
    Head headKind = Head::Nothing;
    Operator op = Operator::Print;
    QString arg;
    QString name;      // assignment: the variable; goto/proc: the label
    int slot = -1;     // plain assignment: the variable's slot
    int line = -1;     // goto/proc: the label line
    qsizetype eq = -1; // assignment: where "=" stands in the head
    // If (and the value of an assignment)
    std::shared_ptr<const UrqExpression> expression;
    QString condition;
    bool hasThen = false;
    bool hasElse = false;
    bool dynamicCondition = false;
    QString thenText;
    QString elseText;
    // The substitution plans of a dynamic head and condition, made on first run.
    mutable std::shared_ptr<const Substitution> headPlan;
    mutable std::shared_ptr<const Substitution> conditionPlan;
    mutable std::shared_ptr<const Compiled> thenCommand;
    mutable std::shared_ptr<const Compiled> elseCommand;
    // ButtonFirstForm: the parts of what follows "btn "
    QString buttonTarget;
    QString buttonCaption;
    bool buttonChained = false;
    QString buttonChain;
};

std::shared_ptr<const UrqEngine::Compiled> UrqEngine::compile(QStringView text)
{
    auto c = std::make_shared<Compiled>();
    if (!spend(text.size()))
        return c;
    const QStringView t = UrqText::trimmedStart(text);
    if (UrqSyntax::isIf(t)) {
        c->kind = Compiled::Kind::If;
        const UrqSyntax::IfParts parts = UrqSyntax::splitIf(t);
        if (!parts.hasThen)
            return c;
        c->hasThen = true;
        c->hasElse = parts.hasElse;
        c->condition = parts.condition.toString();
        c->thenText = parts.thenPart.toString();
        c->elseText = parts.elsePart.toString();
        c->dynamicCondition = c->condition.contains(u'#');
        if (!c->dynamicCondition)
            c->expression = expression(c->condition);
        return c;
    }
    if (UrqSyntax::isButtonFirstForm(t)) {
        c->kind = Compiled::Kind::ButtonFirstForm;
        const UrqSyntax::ButtonParts parts = UrqSyntax::splitButton(splitWord(t).second);
        c->buttonTarget = parts.target.toString();
        c->buttonCaption = parts.caption.toString();
        c->buttonChained = parts.hasChain;
        c->buttonChain = parts.chain.toString();
        return c;
    }
    c->kind = Compiled::Kind::Simple;
    QStringView head = t;
    const qsizetype amp = UrqSyntax::chainSplit(t);
    if (amp >= 0) {
        head = UrqText::trimmedStart(t.left(amp));
        c->hasChain = true;
        c->chain = t.mid(amp + 1).toString();
    }
    c->head = head.toString();
    if (head.isEmpty())
        return c;
    c->dynamic = head.contains(u'#');
    if (c->dynamic)
        return c;
    const UrqSyntax::Head parts = UrqSyntax::splitHead(head);
    switch (parts.kind) {
    case UrqSyntax::Head::Kind::Unknown:
        return c;
    case UrqSyntax::Head::Kind::Label:
        c->headKind = Compiled::Head::Label;
        return c;
    case UrqSyntax::Head::Kind::Operator:
        c->headKind = Compiled::Head::Op;
        c->op = parts.op;
        c->arg = parts.argument.toString();
        if (parts.op == Operator::Goto || parts.op == Operator::Proc) {
            c->name = QuestScript::labelKey(parts.argument);
            c->line = m_script.labelLine(c->name);
        }
        return c;
    case UrqSyntax::Head::Kind::Assignment:
        break;
    }
    const qsizetype eq = parts.eq;
    c->eq = eq;
    c->name = UrqText::key(head.left(eq));
    static const QStringList special{QStringLiteral("image"),
                                     QStringLiteral("music"),
                                     QStringLiteral("urq_mode"),
                                     QStringLiteral("javascript"),
                                     QStringLiteral("file_content"),
                                     QStringLiteral("file_url")};
    c->headKind = special.contains(c->name) || c->name.startsWith(QLatin1String("inv_"))
                      ? Compiled::Head::Assign
                      : Compiled::Head::PlainAssign;
    if (c->headKind == Compiled::Head::PlainAssign)
        c->slot = slotOf(c->name);
    c->expression = expression(head.mid(eq + 1));
    return c;
}

std::shared_ptr<const UrqEngine::Compiled> UrqEngine::compiledCommand(const QString &text)
{
    // Short texts come back (chains in loops); long ones are cut up each time.
    if (text.size() > 1024)
        return compile(text);
    auto it = m_commands.constFind(text);
    if (it != m_commands.constEnd())
        return *it;
    if (m_commands.size() >= 4096)
        m_commands.clear();
    auto c = compile(text);
    if (m_run == Run::Running)
        m_commands.insert(text, c);
    return c;
}

void UrqEngine::execute(const QString &text)
{
    const std::shared_ptr<const Compiled> command = compiledCommand(text);
    execute(command.get());
}

// `c` stays alive while it runs: the line's list, the command cache or the
// caller holds it, and a branch is held by its `if`.
void UrqEngine::execute(const Compiled *c)
{
    for (;;) {
        switch (c->kind) {
        case Compiled::Kind::Nothing:
            return;
        case Compiled::Kind::If: {
            if (!c->hasThen)
                return;
            const UrqValue value
                = c->dynamicCondition
                      ? evaluate(substitute(planned(c->conditionPlan, c->condition)))
                      : evaluate(*c->expression, c->condition);
            if (m_run != Run::Running)
                return;
            const bool taken = value.isTrue();
            if (m_branchCounts)
                ++m_branchCounts[2 * m_lineIndex + (taken ? 0 : 1)];
            if (!taken && !c->hasElse)
                return;
            std::shared_ptr<const Compiled> &branch = taken ? c->thenCommand : c->elseCommand;
            if (!branch) {
                auto compiled = compile(taken ? c->thenText : c->elseText);
                if (m_run != Run::Running)
                    return;
                branch = std::move(compiled);
            }
            c = branch.get();
            continue;
        }
        case Compiled::Kind::ButtonFirstForm:
            buttonFirstForm(c);
            return;
        case Compiled::Kind::Simple:
            break;
        }
        if (c->hasChain)
            m_levels.last().pending = c->chain;
        if (c->head.isEmpty())
            return;
        if (c->dynamic) {
            const QString command = substitute(planned(c->headPlan, c->head));
            if (m_run == Run::Running)
                runCommand(command);
            return;
        }
        switch (c->headKind) {
        case Compiled::Head::Nothing:
        case Compiled::Head::Label:
            return;
        case Compiled::Head::Op:
            if (c->op == Operator::Goto || c->op == Operator::Proc)
                enter(c->line, c->arg, c->op == Operator::Proc);
            else
                runOperator(c->op, c->arg);
            return;
        case Compiled::Head::PlainAssign: {
            UrqValue value = evaluate(*c->expression, QStringView(c->head).mid(c->eq + 1));
            if (m_run == Run::Running)
                storeSlot(c->slot, std::move(value));
            return;
        }
        case Compiled::Head::Assign:
            assign(c->head, c->eq);
            return;
        }
        return;
    }
}

void UrqEngine::buttonFirstForm(const Compiled *c)
{
    if (c->buttonChained)
        m_levels.last().pending = c->buttonChain;
    const QString shown = substitute(c->buttonCaption);
    if (m_run != Run::Running)
        return;
    // A target holding `&` is code, substituted as it runs.
    QString target = c->buttonTarget;
    if (!target.contains(u'&')) {
        target = substitute(target);
        if (m_run != Run::Running)
            return;
    }
    addButton(target, shown);
}

void UrqEngine::addButton(const QString &target, const QString &caption)
{
    m_buttons.append(Button{target, caption, m_sourceLine});
}

void UrqEngine::runCommand(const QString &command)
{
    if (!spend(command.size()))
        return;
    const UrqSyntax::Head head = UrqSyntax::splitHead(command);
    switch (head.kind) {
    case UrqSyntax::Head::Kind::Unknown:
    case UrqSyntax::Head::Kind::Label:
        return;
    case UrqSyntax::Head::Kind::Operator:
        runOperator(head.op, head.argument);
        return;
    case UrqSyntax::Head::Kind::Assignment:
        // `music = "file"` and `image = "file"` come here too.
        assign(command, head.eq);
        return;
    }
}

void UrqEngine::runOperator(Operator op, QStringView arg)
{
    switch (op) {
    case Operator::Print:
        addPiece(withLinks(arg.toString()), false);
        break;
    case Operator::PrintLine:
        addPiece(withLinks(arg.toString()), true);
        break;
    case Operator::Button: {
        const qsizetype comma = arg.indexOf(u',');
        if (comma < 0)
            addButton(UrqText::trim(arg), QString());
        else
            addButton(UrqText::trim(arg.left(comma)), UrqText::trim(arg.mid(comma + 1)));
        break;
    }
    case Operator::Goto:
        jump(arg.toString(), false);
        break;
    case Operator::Proc:
        jump(arg.toString(), true);
        break;
    case Operator::End:
        endCommand();
        break;
    case Operator::Cls:
        clearText();
        m_buttons.clear();
        clearLinks();
        break;
    case Operator::ClsText:
        clearText();
        clearLinks();
        break;
    case Operator::ClsButtons:
        m_buttons.clear();
        break;
    case Operator::ClsLinks:
        killLinks(false);
        break;
    case Operator::InvAdd:
        inventoryChange(arg, false);
        break;
    case Operator::InvTake:
        inventoryChange(arg, true);
        break;
    case Operator::InvKill:
        inventoryKill(arg);
        break;
    case Operator::VarKill:
        // The dialect is no variable of the quest's: it stays.
        clearVariables();
        storeVar(QStringLiteral("urq_mode"), UrqValue::string(m_nextDialect.name()));
        for (const UrqInventory::Item &item : m_inventory.items())
            setVar(item.name, UrqValue::number(item.count));
        break;
    case Operator::Input:
        m_waitVariable = UrqText::trim(arg);
        m_run = Run::Input;
        break;
    case Operator::AnyKey:
        m_waitVariable = UrqText::trim(arg);
        m_run = Run::AnyKey;
        break;
    case Operator::Pause:
        m_pauseMs = UrqText::parseIntPrefix(arg);
        m_run = Run::Pause;
        break;
    case Operator::Music:
        setMusic(UrqText::trim(arg));
        break;
    case Operator::Play: {
        const QString file = UrqText::trim(arg);
        addEffect(UrqSideEffect::Kind::Sound,
                  file.isEmpty() ? QStringLiteral("/") : mediaPath(file));
        break;
    }
    case Operator::Image: {
        const QString file = UrqText::trim(arg);
        if (!file.isEmpty())
            showImage(file);
        break;
    }
    case Operator::Save:
        addEffect(UrqSideEffect::Kind::Save, QStringLiteral("fast"));
        break;
    case Operator::Quit:
        m_levels.last().pending.clear();
        m_run = Run::Quit;
        break;
    case Operator::Instr: {
        const qsizetype eq = arg.indexOf(u'=');
        const QStringView name = eq < 0 ? arg : arg.left(eq);
        QString text = eq < 0 ? QString() : arg.mid(eq + 1).toString();
        if (var(QStringLiteral("instr_leave_spc")).isNumberZero())
            text = UrqText::trim(text);
        setVar(name.toString(), UrqValue::string(text));
        break;
    }
    case Operator::Tokens:
        splitTokens(arg);
        break;
    case Operator::ForgetProcs: {
        Level current{std::exchange(m_levels.last().pending, QString()), 0};
        m_levels = {current};
        break;
    }
    }
}

void UrqEngine::assign(const QString &command, qsizetype eq)
{
    const QString written = UrqText::trim(QStringView(command).left(eq));
    const QString name = written.toLower();
    UrqValue value = evaluate(QStringView(command).mid(eq + 1));
    if (m_run != Run::Running)
        return;
    if (name.startsWith(QLatin1String("inv_"))) {
        // The count is the integer the value's text starts with: 2.5 gives 2.
        const QString item = UrqText::trim(QStringView(written).mid(4));
        const double count = m_inventory.set(item, UrqText::parseIntPrefix(value.plainText()));
        if (m_inventory.size() > m_options.maxItems)
            fail(UrqReport::Fault::TooManyItems, QString::number(m_options.maxItems));
        setVar(item, UrqValue::number(count));
        return;
    }
    if (name == QLatin1String("image")) {
        setVar(name, value);
        if (value.isSet())
            showImage(UrqText::trim(value.displayText()));
        return;
    }
    if (name == QLatin1String("music")) {
        setVar(name, value);
        if (!value.isSet())
            setMusic(QString());
        return;
    }
    if (name == QLatin1String("urq_mode")) {
        // The rules change from the next line on.
        m_nextDialect = UrqDialect::assigned(value.displayText());
        setVar(name, UrqValue::string(m_nextDialect.name()));
        return;
    }
    if (name == QLatin1String("javascript")) {
        // Never run: only noted.
        addEffect(UrqSideEffect::Kind::Js, value.plainText());
        setVar(name, UrqValue::string(QString()));
        return;
    }
    if (name == QLatin1String("file_content")) {
        // "" and 0 name no file.
        if (value.isSet())
            addEffect(UrqSideEffect::Kind::File, QLatin1Char('/') + value.plainText());
        setVar(name, UrqValue::string(QString()));
        return;
    }
    if (name == QLatin1String("file_url")) {
        addEffect(UrqSideEffect::Kind::FileUrl, value.plainText());
        setVar(name, UrqValue::string(QLatin1Char('/') + value.plainText()));
        return;
    }
    setVar(name, std::move(value));
}

void UrqEngine::jump(const QString &target, bool asProcedure)
{
    enter(m_script.labelLine(QuestScript::labelKey(target)), target, asProcedure);
}

void UrqEngine::enter(int line, QStringView written, bool asProcedure)
{
    if (line < 0) {
        // Goes on as if nothing happened, but says so.
        m_missing.append(UrqNotice{UrqText::trim(written), m_sourceLine});
        return;
    }
    if (asProcedure) {
        if (m_levels.size() > m_options.maxDepth) {
            fail(UrqReport::Fault::TooDeep, QString::number(m_options.maxDepth));
            return;
        }
        m_levels.append(Level{QString(), m_position});
    } else {
        m_levels.last().pending.clear();
    }
    m_position = line;
    visit(line, !asProcedure && m_dialect.gotoMovesLocation());
}

void UrqEngine::visit(int line, bool moveLocation)
{
    if (moveLocation) {
        storeSlot(m_previousLocSlot, readSlot(m_currentLocSlot));
        storeSlot(m_currentLocSlot, UrqValue::string(labelName(line)));
    }
    if (m_dialect.countsInLabelVariable() && labelName(line).startsWith(u"rnd")) {
        // `label = label + 1` by the ordinary rules of reading a name: a label
        // named `rnd...` reads as a random draw and costs a number of the stream.
        const UrqValue before = read(UrqVarRef::parse(labelName(line)));
        storeVar(labelName(line), UrqValue::number(before.toNumber() + 1));
        return;
    }
    const int counter = visitSlot(line);
    if (counter < 0) {
        storeVar(m_dialect.visitCounter(labelName(line)), UrqValue::number(1));
        return;
    }
    const Variable &count = m_slots[counter];
    const double before = count.set && !count.value.isNothing() ? count.value.toNumber() : 0;
    storeSlot(counter, UrqValue::number(before + 1));
    if (m_dialect.setsLocation())
        setVar(QStringLiteral("location"), UrqValue::string(labelName(line)));
}

int UrqEngine::visitSlot(int line)
{
    int &slot = (m_dialect.countsInLabelVariable() ? m_labelVarSlots : m_countSlots)[line];
    if (slot < 0)
        slot = slotOf(m_dialect.visitCounter(labelName(line)));
    return slot;
}

const QString &UrqEngine::labelName(int line)
{
    QString &name = m_labelNames[line];
    if (name.isNull())
        name = m_script.labelNameOf(line);
    return name;
}

void UrqEngine::endCommand()
{
    if (m_levels.size() > 1) {
        m_position = m_levels.last().returnTo;
        m_levels.removeLast();
        return;
    }
    m_levels.last().pending.clear();
    m_run = Run::Choice;
}

// ---------------------------------------------------------------- substitution

QString UrqEngine::substitute(QStringView text)
{
    if (!text.contains(u'#'))
        return text.toString();
    return substituteExpressions(withFixedForms(text), 0, 0, 0);
}

QString UrqEngine::substitute(const QString &text)
{
    return text.contains(u'#') ? substitute(QStringView(text)) : text;
}

// "#/$" and "#%/$" (a line break), "#$" and "#%$" (a space), "##text$" (a
// character reference): what substitution makes of a text whatever the game's state.
QString UrqEngine::withFixedForms(QStringView text)
{
    // The fixed forms come first; most texts hold none of them.
    bool lineBreaks = false;
    bool spaces = false;
    bool references = false;
    for (qsizetype i = text.indexOf(u'#'); i >= 0; i = text.indexOf(u'#', i + 1)) {
        const QStringView rest = text.mid(i + 1);
        references = references || rest.startsWith(u'#');
        spaces = spaces || rest.startsWith(u"$") || rest.startsWith(u"%$");
        lineBreaks = lineBreaks || rest.startsWith(u"/$") || rest.startsWith(u"%/$");
    }
    QString s = text.toString();
    if (lineBreaks) {
        s.replace(QLatin1String("#%/$"), QLatin1String("<br>"));
        s.replace(QLatin1String("#/$"), QLatin1String("<br>"));
    }
    // "#$" and "#%$", left to right.
    if (spaces) {
        QString out;
        qsizetype i = 0;
        while (i < s.size()) {
            if (s[i] == u'#') {
                if (i + 1 < s.size() && s[i + 1] == u'$') {
                    out += u' ';
                    i += 2;
                    continue;
                }
                if (i + 2 < s.size() && s[i + 1] == u'%' && s[i + 2] == u'$') {
                    out += u' ';
                    i += 3;
                    continue;
                }
            }
            out += s[i++];
        }
        s = out;
    }
    // "##text$": a character reference.
    if (references) {
        QString out;
        qsizetype i = 0;
        while (i < s.size()) {
            if (s[i] == u'#' && i + 1 < s.size() && s[i + 1] == u'#') {
                qsizetype k = i + 2;
                while (k < s.size() && s[k] != u'$' && s[k] != u'#')
                    ++k;
                if (k < s.size() && s[k] == u'$') {
                    out += QLatin1String("&#");
                    out += QStringView(s).mid(i + 2, k - i - 2);
                    out += u';';
                    i = k + 1;
                    continue;
                }
            }
            out += s[i++];
        }
        s = out;
    }
    return s;
}

// The expression of the piece `#...$` from `at` to `end`, a leading `%` dropped.
QStringView UrqEngine::pieceExpression(QStringView s, qsizetype at, qsizetype end)
{
    const QStringView inner = s.mid(at + 1, end - at - 1);
    return inner.startsWith(u'%') ? inner.mid(1) : inner;
}

// Whether one more replacement stays within the limits: of a text `size`
// long, `removed` characters give way to `inserted`. Past one, the game has
// failed. A value that keeps substituting itself is stopped by the work done.
bool UrqEngine::replacementFits(
    qsizetype size, qsizetype removed, qsizetype inserted, int *replacements, qint64 *work)
{
    if (size - removed + inserted > m_options.maxString) {
        fail(UrqReport::Fault::StringTooLong, QString::number(m_options.maxString));
        return false;
    }
    *work += size;
    if (!spend(size))
        return false;
    if (++*replacements > 100000 || *work > 64 * 1024 * 1024) {
        fail(UrqReport::Fault::SubstitutionLoop);
        return false;
    }
    return true;
}

// The expressions of `s` from `from` on, after `replacements` replacements
// that cost `work`.
QString UrqEngine::substituteExpressions(QString s, qsizetype from, int replacements, qint64 work)
{
    // "#expression$", innermost and leftmost first, again after every replacement.
    // A replacement can only make a new match start at the `#` just before it,
    // so the search goes on from there; a value that keeps substituting itself
    // is stopped by the amount of work done.
    for (;;) {
        const auto [at, end] = UrqSyntax::substitutionSpan(s, from);
        if (at < 0)
            return s;
        const QStringView inner = pieceExpression(s, at, end);
        const QString value = evaluate(inner).displayText();
        if (m_run != Run::Running
            || !replacementFits(s.size(), end - at + 1, value.size(), &replacements, &work))
            return s;
        s.replace(at, end - at + 1, value);
        from = at > 0 ? std::max<qsizetype>(s.lastIndexOf(u'#', at - 1), 0) : 0;
    }
}

// A text substituted as a command line runs, cut up on its first run: its
// fixed forms done, then its `#...$` pieces with their expressions. When each
// `#` opens a piece of its own (nothing nests) and no value brings a `#` in,
// the pieces are filled in one pass, left to right, as the general loop would.
struct UrqEngine::Substitution
{
    struct Piece
    {
        qsizetype at = 0;  // the `#`
        qsizetype end = 0; // the `$`
        QString inner;     // the expression, a leading `%` dropped
        std::shared_ptr<const UrqExpression> expression;
    };
    QString fixed;
    bool flat = false;
    std::vector<Piece> pieces;
};

std::shared_ptr<const UrqEngine::Substitution> UrqEngine::substitution(QStringView text)
{
    auto plan = std::make_shared<Substitution>();
    plan->fixed = withFixedForms(text);
    const QString &s = plan->fixed;
    for (qsizetype from = 0;;) {
        const auto [at, end] = UrqSyntax::substitutionSpan(s, from);
        if (at < 0)
            break;
        const QStringView inner = pieceExpression(s, at, end);
        plan->pieces.push_back(Substitution::Piece{at, end, inner.toString(), expression(inner)});
        from = end + 1;
    }
    plan->flat = qsizetype(plan->pieces.size()) == s.count(u'#');
    return plan;
}

QString UrqEngine::substitute(const Substitution &plan)
{
    if (!plan.flat)
        return substituteExpressions(plan.fixed, 0, 0, 0);
    const QString &s = plan.fixed;
    QString out;
    out.reserve(s.size() + 16);
    qsizetype copied = 0; // what of `s` is in `out`
    int replacements = 0;
    qint64 work = 0;
    // The text as the general loop holds it now: `out`, then `s` on.
    auto now = [&] {
        return out + s.mid(copied);
    };
    for (const Substitution::Piece &piece : plan.pieces) {
        const UrqValue value = evaluate(*piece.expression, piece.inner);
        if (m_run != Run::Running)
            return now();
        const qsizetype before = out.size();
        const qsizetype size = before + s.size() - copied;
        out += QStringView(s).mid(copied, piece.at - copied);
        const qsizetype valueAt = out.size();
        value.appendDisplayText(out);
        const QStringView shown = QStringView(out).mid(valueAt);
        // A limit leaves the text as it was before this piece.
        if (!replacementFits(size, piece.end - piece.at + 1, shown.size(), &replacements, &work)) {
            out.truncate(before);
            return now();
        }
        copied = piece.end + 1;
        // A `#` brought in may start a piece of its own: the general loop
        // takes over. No `#` stands before it, so it searches from the start.
        if (shown.contains(u'#'))
            return substituteExpressions(now(), 0, replacements, work);
    }
    out += QStringView(s).mid(copied);
    return out;
}

const UrqEngine::Substitution &UrqEngine::planned(std::shared_ptr<const Substitution> &plan,
                                                  const QString &text)
{
    if (!plan)
        plan = substitution(text);
    return *plan;
}

std::shared_ptr<const UrqExpression> UrqEngine::expression(QStringView text)
{
    auto it = m_expressions.find(text);
    if (it != m_expressions.end())
        return it->second;
    if (m_expressions.size() >= 4096)
        m_expressions.clear();
    UrqExpression compiled = UrqExpression::compile(text);
    compiled.bindVariables([this](const QString &name) { return slotOf(name); });
    auto shared = std::make_shared<const UrqExpression>(std::move(compiled));
    m_expressions.emplace(text.toString(), shared);
    return shared;
}

UrqValue UrqEngine::evaluate(QStringView text)
{
    return evaluate(*expression(text), text);
}

UrqValue UrqEngine::evaluate(const UrqExpression &compiled, QStringView text)
{
    if (compiled.isBad()) {
        fail(UrqReport::Fault::BadExpression, UrqText::trim(text));
        return UrqValue();
    }
    bool tooLong = false;
    UrqValue value = compiled.evaluate(*this, m_options.maxString, &tooLong);
    if (tooLong)
        fail(UrqReport::Fault::StringTooLong, QString::number(m_options.maxString));
    return value;
}

// ---------------------------------------------------------------- variables

UrqValue UrqEngine::read(const UrqVarRef &ref)
{
    switch (ref.kind) {
    case UrqVarRef::Kind::Random: {
        const double draw = m_chance ? m_chance->next(ref.ranged ? ref.range : 0) : m_random.next();
        if (!ref.ranged)
            return UrqValue::number(draw);
        return UrqValue::number(std::floor(draw * ref.range) + 1);
    }
    case UrqVarRef::Kind::Time:
        return UrqValue::number(m_options.clock ? m_options.clock() : 0);
    case UrqVarRef::Kind::AtLeast: {
        const int slot = ref.slot >= 0 ? ref.slot : m_slotIndex.value(ref.name, -1);
        if (slot < 0 || !m_slots[slot].set)
            return UrqValue::boolean(false);
        const UrqValue &value = m_slots[slot].value;
        const UrqValue stored = value.isNothing() ? UrqValue::number(0) : value;
        return UrqValue::boolean(UrqOps::lessOrEqual(UrqValue::string(ref.atLeast), stored));
    }
    case UrqVarRef::Kind::Plain:
        break;
    }
    return ref.slot >= 0 ? readSlot(ref.slot) : var(ref.name);
}

UrqValue UrqEngine::var(const QString &name) const
{
    // Names the dialect reads from the player, whatever the quest assigned.
    if (m_dialect.dateFromClock() && name == QLatin1String("date"))
        return UrqValue::number(m_options.date ? m_options.date() : 0);
    if (m_dialect.namesItsPlayer()) {
        if (name == QLatin1String("urq_type"))
            return UrqValue::number(1);
        if (name == QLatin1String("quest_path"))
            return UrqValue::string(QString());
    }
    const int slot = m_slotIndex.value(name, -1);
    if (slot >= 0 && m_slots[slot].set) {
        const UrqValue &value = m_slots[slot].value;
        return value.isNothing() ? UrqValue::number(0) : value;
    }
    if (name == QLatin1String("urqw_title"))
        return UrqValue::string(QStringLiteral("UrqW"));
    if (name == QLatin1String("urqw_version"))
        return UrqValue::string(QStringLiteral("1.1"));
    if (name == QLatin1String("urqw_game_ifid"))
        return UrqValue::string(QString());
    return UrqValue::number(0);
}

UrqValue UrqEngine::variable(const QString &name)
{
    return read(UrqVarRef::parse(name));
}

UrqValue UrqEngine::peek(const QString &expression, bool *bad)
{
    UrqExpression compiled = UrqExpression::compile(expression);
    if (bad)
        *bad = compiled.isBad();
    if (compiled.isBad())
        return UrqValue();
    const Mulberry32 random = m_random;
    bool tooLong = false;
    UrqValue value = compiled.evaluate(*this, m_options.maxString, &tooLong);
    m_random = random;
    return value;
}

QList<UrqEngine::VariableState> UrqEngine::variables() const
{
    QList<VariableState> list;
    list.reserve(m_setVariables);
    for (const Variable &v : m_slots) {
        if (v.set)
            list.append(
                VariableState{v.name, v.value.isNothing() ? UrqValue::number(0) : v.value, v.line});
    }
    return list;
}

int UrqEngine::linkIndex(int number) const
{
    for (qsizetype i = 0; i < m_links.size(); ++i) {
        if (m_links[i].number == number)
            return int(i);
    }
    return -1;
}

void UrqEngine::setByAuthor(const QString &name, const QString &value)
{
    const QString written = UrqText::trim(name);
    const QString text = UrqText::trim(value);
    if (written.startsWith(QLatin1String("inv_"), Qt::CaseInsensitive)) {
        const QString item = UrqText::trim(QStringView(written).mid(4));
        setVar(item, UrqValue::number(m_inventory.set(item, UrqText::parseIntPrefix(text))));
        return;
    }
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"')) {
        setVar(written, UrqValue::string(text.mid(1, text.size() - 2)));
        return;
    }
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    setVar(written, isNumber ? UrqValue::number(number) : UrqValue::string(text));
}

void UrqEngine::setVar(const QString &name, UrqValue value)
{
    storeVar(UrqText::key(name), std::move(value));
}

void UrqEngine::storeVar(const QString &key, UrqValue value)
{
    storeSlot(slotOf(key), std::move(value));
}

int UrqEngine::slotOf(const QString &key)
{
    const auto it = m_slotIndex.constFind(key);
    if (it != m_slotIndex.constEnd())
        return *it;
    // Names read but never set take slots too: the table is bounded apart from
    // the count of set variables.
    if (m_slots.size() >= 2 * m_options.maxVariables)
        return -1;
    static const QStringList special{QStringLiteral("date"),
                                     QStringLiteral("urq_type"),
                                     QStringLiteral("quest_path"),
                                     QStringLiteral("urqw_title"),
                                     QStringLiteral("urqw_version"),
                                     QStringLiteral("urqw_game_ifid")};
    const int slot = int(m_slots.size());
    m_slots.append(Variable{key, UrqValue(), false, special.contains(key), 0, 0, false});
    m_slots.last().nameHash = textHash(key);
    m_slots.last().unhashed = m_unhashed.contains(key);
    m_slotNames.append(key);
    m_slotIndex.insert(key, slot);
    return slot;
}

UrqValue UrqEngine::readSlot(int slot) const
{
    const Variable &v = m_slots[slot];
    if (v.special)
        return var(v.name);
    if (!v.set || v.value.isNothing())
        return UrqValue::number(0);
    return v.value;
}

void UrqEngine::storeSlot(int slot, UrqValue value)
{
    if (slot < 0) {
        fail(UrqReport::Fault::TooManyVariables, QString::number(m_options.maxVariables));
        return;
    }
    Variable &v = m_slots[slot];
    // A command that sets again what it set last changes nothing.
    if (v.set && v.line == m_sourceLine && v.value.sameAs(value))
        return;
    changedSlot(slot);
    v.value = std::move(value);
    v.line = m_sourceLine;
    if (v.set)
        return;
    v.set = true;
    if (++m_setVariables > m_options.maxVariables)
        fail(UrqReport::Fault::TooManyVariables, QString::number(m_options.maxVariables));
}

void UrqEngine::clearVariables()
{
    std::fill(m_changedRuns.begin(), m_changedRuns.end(), 1);
    for (Variable &v : m_slots) {
        v.set = false;
        v.value = UrqValue();
    }
    m_setVariables = 0;
}

bool UrqEngine::spend(qsizetype characters)
{
    m_workThisStep += characters;
    if (m_workThisStep <= m_options.maxWorkPerStep)
        return true;
    fail(UrqReport::Fault::TooMuchWork, QString::number(m_options.maxWorkPerStep));
    return false;
}

void UrqEngine::fail(UrqReport::Fault fault, const QString &detail)
{
    if (m_run == Run::Failed)
        return;
    m_run = Run::Failed;
    m_fault = fault;
    m_faultDetail = detail;
    m_errorLine = m_sourceLine;
}
// ---------------------------------------------------------------- screen

void UrqEngine::addPiece(const QString &html, bool endsLine)
{
    // An empty piece counts as one character, so that the pieces are bounded too.
    m_screenChars += html.size() + 1;
    if (m_screenChars > m_options.maxScreen) {
        fail(UrqReport::Fault::ScreenFull, QString::number(m_options.maxScreen));
        return;
    }
    m_pieces.append(Piece{html, endsLine});
}

QString UrqEngine::withLinks(const QString &text)
{
    UrqSyntax::LinkParts link = UrqSyntax::nextLink(text, 0);
    if (link.open < 0)
        return text;
    QString out;
    qsizetype from = 0;
    while (link.open >= 0) {
        out += QStringView(text).mid(from, link.open - from);
        if (!link.dropDown) {
            // [[text]] shows the text as written; [[text|target]] trims it.
            out += linkAnchor(link.hasTarget ? UrqText::trim(link.shown) : link.shown.toString(),
                              UrqText::trim(link.target));
        } else {
            const QString shown = UrqText::trim(link.shown);
            QString items;
            for (QStringView action : link.actions.split(u',')) {
                const QString a = UrqText::trim(action);
                const QString key = link.prefix.toString() + a;
                if (var(QuestScript::labelKey(QLatin1String("hide_") + key)).toNumber() > 0)
                    continue;
                const QString label = QuestScript::labelKey(key);
                const UrqValue display
                    = var(QuestScript::labelKey(QLatin1String("display_") + key));
                QString name = a;
                name.replace(u'_', u' ');
                if (display.isSet())
                    name = display.displayText();
                const int number = m_nextLink++;
                m_links.append(
                    Link{number, m_script.hasLabel(label) ? label : QString(), name, m_sourceLine});
                items += QStringLiteral("<li>%1%2%3%4</a></li>")
                             .arg(kAnchorStart)
                             .arg(number)
                             .arg(kAnchorRest, name);
            }
            if (items.isEmpty()) {
                out += shown;
            } else {
                out += QStringLiteral("<span class=\"dropdown dropdownmenulinks\">%1%2%3%4</a>"
                                      "<ul class=\"dropdown-menu\">%5</ul></span>")
                           .arg(kToggleStart)
                           .arg(m_nextLink - 1)
                           .arg(kToggleRest, shown, items);
            }
        }
        from = link.close + 2;
        link = UrqSyntax::nextLink(text, from);
    }
    out += QStringView(text).mid(from);
    return out;
}

QString UrqEngine::linkAnchor(const QString &text, const QString &target)
{
    const int number = m_nextLink++;
    m_links.append(Link{number, target, text, m_sourceLine});
    return kAnchorStart + QString::number(number) + kAnchorRest + text + QLatin1String("</a>");
}

void UrqEngine::clearText()
{
    if (m_reportedPieces > 0)
        m_clsPending = true;
    m_pieces.clear();
    m_reportedPieces = 0;
    m_cleanPieces = 0;
    m_screenChars = 0;
}

void UrqEngine::clearLinks()
{
    m_links.clear();
    m_nextLink = 0;
}

void UrqEngine::killLinks(bool unreportedOnly)
{
    // Pieces before m_cleanPieces hold no link anchors any more.
    const qsizetype from
        = unreportedOnly ? std::max(m_reportedPieces, m_cleanPieces) : m_cleanPieces;
    for (qsizetype i = from; i < m_pieces.size(); ++i) {
        QString &html = m_pieces[i].html;
        m_screenChars -= html.size();
        html = withoutLinkAnchors(html);
        m_screenChars += html.size();
    }
    if (!unreportedOnly)
        m_cleanPieces = m_pieces.size();
    clearLinks();
}

void UrqEngine::showImage(const QString &argument)
{
    const qsizetype bar = argument.indexOf(u'|');
    const QStringView source = bar < 0 ? QStringView(argument) : QStringView(argument).left(bar);
    const QString alt = bar < 0 ? QStringLiteral("Image") : argument.mid(bar + 1);
    QString html = QStringLiteral("<img src=\"%1\" alt=\"%2\" style=\"margin: 5px auto; display: "
                                  "block;\">")
                       .arg(escapeAttribute(source), escapeAttribute(alt));
    const UrqValue caption = var(QStringLiteral("image_caption"));
    if (caption.isSet())
        html = QStringLiteral("<figure> %1 <figcaption>%2</figcaption> </figure>")
                   .arg(html, caption.displayText());
    addPiece(html, true);
    addEffect(UrqSideEffect::Kind::Image, argument);
}

void UrqEngine::inventoryChange(QStringView argument, bool taking)
{
    const UrqSyntax::InventoryParts parts = UrqSyntax::splitInventory(argument);
    const double count = parts.hasCount ? UrqText::parseIntPrefix(parts.count) : 1;
    const QString name = UrqText::trim(parts.item);
    const double now = m_inventory.add(name, taking ? -count : count);
    if (m_inventory.size() > m_options.maxItems)
        fail(UrqReport::Fault::TooManyItems, QString::number(m_options.maxItems));
    setVar(name, UrqValue::number(now));
}

void UrqEngine::inventoryKill(QStringView argument)
{
    const QString name = UrqText::trim(argument);
    if (name.isEmpty()) {
        for (const UrqInventory::Item &item : m_inventory.items())
            setVar(item.name, UrqValue::number(0));
        m_inventory.clear();
        return;
    }
    m_inventory.remove(name);
    setVar(name, UrqValue::number(0));
}

void UrqEngine::splitTokens(QStringView argument)
{
    const UrqValue value = evaluate(argument);
    if (m_run != Run::Running)
        return;
    if (!value.isString()) {
        fail(UrqReport::Fault::TokensNeedString, value.displayText());
        return;
    }
    const QString &text = value.stringValue();
    const UrqValue delimiters = var(QStringLiteral("tokens_delim"));
    QStringList parts;
    if (delimiters.isString() && delimiters.stringValue() == QLatin1String("char")) {
        for (QChar c : text)
            parts.append(QString(c));
    } else {
        const QString delims
            = delimiters.isString() ? delimiters.stringValue() : QStringLiteral(" ,\"?!");
        qsizetype from = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (delims.contains(text[i])) {
                parts.append(text.mid(from, i - from));
                from = i + 1;
            }
        }
        parts.append(text.mid(from));
    }
    setVar(QStringLiteral("tokens_num"), UrqValue::number(double(parts.size())));
    for (qsizetype i = 0; i < parts.size(); ++i)
        setVar(QStringLiteral("token") + QString::number(i + 1), UrqValue::string(parts[i]));
}

void UrqEngine::setMusic(const QString &file)
{
    if (file.isEmpty()) {
        if (!m_music.isEmpty())
            addEffect(UrqSideEffect::Kind::MusicStop, QString());
        m_music.clear();
        m_musicLoops = false;
        return;
    }
    m_music = mediaPath(file);
    m_musicLoops = false;
    addEffect(UrqSideEffect::Kind::Music, m_music);
}

void UrqEngine::addEffect(UrqSideEffect::Kind kind, const QString &argument)
{
    if (m_effects.size() >= 100000) {
        fail(UrqReport::Fault::TooManyEffects);
        return;
    }
    m_effects.append(UrqSideEffect{kind, argument});
}

// ---------------------------------------------------------------- clicks

bool UrqEngine::clickButton(int index)
{
    if (m_run != Run::Choice || index < 0 || index >= m_buttons.size())
        return false;
    const Button button = m_buttons[index];
    if (!clickTarget(button.target, button.caption, button.sourceLine))
        m_buttons.removeAt(index);
    return true;
}

bool UrqEngine::clickLink(int index)
{
    if (m_run != Run::Choice || index < 0 || index >= m_links.size())
        return false;
    const Link link = m_links[index];
    if (!clickTarget(link.target, link.caption, link.sourceLine))
        m_links.removeAt(index);
    return true;
}

bool UrqEngine::clickTarget(const QString &target, const QString &caption, int sourceLine)
{
    const QString key = QuestScript::labelKey(target);
    if (m_script.hasLabel(key)) {
        beginClick(caption, {AfterCommon::Kind::Jump, key}, sourceLine);
        return true;
    }
    beginClick(caption, {AfterCommon::Kind::Code, target}, sourceLine);
    return false;
}

bool UrqEngine::clickLinkNumber(int number)
{
    for (qsizetype i = 0; i < m_links.size(); ++i) {
        if (m_links[i].number == number)
            return clickLink(int(i));
    }
    return false;
}

bool UrqEngine::useAction(int index)
{
    const QList<UrqUse> entries = uses();
    if (m_run != Run::Choice || index < 0 || index >= entries.size())
        return false;
    m_run = Run::Running;
    m_linesThisStep = 0;
    m_dialect = m_nextDialect;
    m_levels = {Level{QStringLiteral("end"), 0}};
    jump(entries[index].label, true);
    return true;
}

void UrqEngine::beginClick(const QString &caption, AfterCommon after, int sourceLine)
{
    setVar(QStringLiteral("last_btn_caption"), UrqValue::string(caption));
    m_sourceLine = sourceLine;
    m_dialect = m_nextDialect;
    m_run = Run::Running;
    m_after = std::move(after);
    if (m_after.kind == AfterCommon::Kind::Jump) {
        clearText();
        m_buttons.clear();
        clearLinks();
    } else {
        // A single word that is neither a label nor a command: a missing label.
        const QString code = UrqText::trim(m_after.text);
        if (!code.isEmpty() && !code.contains(u' ') && !code.contains(u'=') && !code.contains(u'&')
            && !code.startsWith(u':') && !UrqSyntax::operatorOf(code))
            m_missing.append(UrqNotice{code, sourceLine});
    }
    const UrqValue common = var(QStringLiteral("common"));
    const QString commonLabel
        = m_dialect.alwaysPlainCommon() || UrqOps::looseEquals(common, UrqValue::number(0))
              ? QStringLiteral("common")
              : QuestScript::labelKey(QLatin1String("common_") + common.plainText());
    const int line = m_script.labelLine(commonLabel);
    if (line < 0) {
        afterCommon();
        return;
    }
    m_inCommon = true;
    m_savedPosition = m_position;
    m_savedLevels = std::exchange(m_levels, {Level{}});
    m_position = line;
    visit(line, false);
}

void UrqEngine::afterCommon()
{
    if (m_after.kind == AfterCommon::Kind::Jump) {
        m_position = m_script.labelLine(m_after.text);
        m_levels = {Level{}};
        visit(m_position, true);
        return;
    }
    m_levels = {Level{m_after.text + QLatin1String("&end"), 0}};
}

void UrqEngine::answerInput(const QString &answer)
{
    if (m_run != Run::Input)
        return;
    if (!m_waitVariable.isEmpty())
        setVar(m_waitVariable, UrqValue::string(answer));
    m_run = Run::Running;
}

void UrqEngine::answerKey(int code)
{
    if (m_run != Run::AnyKey)
        return;
    if (!m_waitVariable.isEmpty())
        setVar(m_waitVariable, UrqValue::number(code));
    m_run = Run::Running;
}

void UrqEngine::finishPause()
{
    if (m_run == Run::Pause)
        m_run = Run::Running;
}

// ---------------------------------------------------------------- reports

const UrqEngine::ItemUses &UrqEngine::usesOf(const QString &item) const
{
    auto it = m_itemUses.constFind(item);
    if (it != m_itemUses.constEnd())
        return *it;
    const QString key = QuestScript::labelKey(item);
    ItemUses uses;
    uses.hide = QLatin1String("hide_use_") + key;
    uses.display = QLatin1String("display_use_") + key;
    uses.shown = QString(item).replace(u'_', u' ');
    // Actions in reverse file order of their labels.
    const QString base = QLatin1String("use_") + key;
    const QString prefix = base + u'_';
    for (qsizetype i = m_useLabels.size() - 1; i >= 0; --i) {
        const QString &label = m_useLabels[i];
        if (label != base && !(label.startsWith(prefix) && label.size() > prefix.size()))
            continue;
        ItemUses::Action action;
        action.label = label;
        action.verb = label == base ? QString() : label.mid(prefix.size());
        action.hide = QLatin1String("hide_") + label;
        action.display = QLatin1String("display_") + label;
        action.shown = QString(action.verb).replace(u'_', u' ');
        uses.actions.append(action);
    }
    return *m_itemUses.insert(item, uses);
}

QList<UrqUse> UrqEngine::uses() const
{
    QList<UrqUse> entries;
    auto shownName = [this](const QString &variableName, const QString &fallback) {
        const UrqValue display = var(variableName);
        return display.isSet() ? display.displayText() : fallback;
    };
    // A default action (no verb) shows as "examine".
    auto shownVerb = [&](const ItemUses::Action &action) {
        return action.verb.isEmpty() ? QStringLiteral("examine")
                                     : shownName(action.display, action.shown);
    };

    // `use_inv` is the inventory's own default action.
    for (const ItemUses::Action &action : usesOf(QStringLiteral("inv")).actions) {
        if (var(action.hide).isSet())
            continue;
        entries.append(UrqUse{QLatin1String("inv: ") + shownVerb(action), QString(), action.label});
    }
    for (const UrqInventory::Item &item : m_inventory.items()) {
        const ItemUses &uses = usesOf(item.name);
        if (uses.actions.isEmpty() || var(uses.hide).toNumber() > 0)
            continue;
        const QString name = shownName(uses.display, uses.shown);
        if (uses.actions.size() == 1 && uses.actions.first().verb.isEmpty()) {
            entries.append(UrqUse{name, item.name, uses.actions.first().label});
            continue;
        }
        for (const ItemUses::Action &action : uses.actions) {
            if (var(action.hide).isSet())
                continue;
            entries.append(
                UrqUse{name + QLatin1String(": ") + shownVerb(action), item.name, action.label});
        }
    }
    return entries;
}

void UrqEngine::makeReport()
{
    UrqReport report;
    if (m_run != Run::Failed) {
        // A set `music` variable keeps its file looping.
        const UrqValue music = var(QStringLiteral("music"));
        if (music.isSet()) {
            const QString file = mediaPath(music.displayText());
            if (!(m_musicLoops && m_music == file)) {
                m_music = file;
                m_musicLoops = true;
                m_effects.append(UrqSideEffect{UrqSideEffect::Kind::MusicLoop, file});
            }
        }
    }
    if (m_run == Run::Quit)
        killLinks(true);

    report.cls = std::exchange(m_clsPending, false);
    QString line;
    bool open = false;
    for (; m_reportedPieces < m_pieces.size(); ++m_reportedPieces) {
        const Piece &piece = m_pieces[m_reportedPieces];
        line += piece.html;
        open = true;
        if (piece.endsLine) {
            report.textLines.append(std::exchange(line, QString()));
            open = false;
        }
    }
    if (open)
        report.textLines.append(line);
    report.effects = std::exchange(m_effects, {});
    report.missingLabels = std::exchange(m_missing, {});
    report.inventory = m_inventory.items();
    report.inventoryChanged = report.inventory != m_reportedInventory;
    m_reportedInventory = report.inventory;

    switch (m_run) {
    case Run::Running:
    case Run::Choice:
        report.stop = UrqReport::Stop::Choice;
        for (const Button &button : std::as_const(m_buttons))
            report.buttons.append(button.caption);
        for (const Link &link : std::as_const(m_links))
            report.links.append(link.caption);
        report.uses = uses();
        break;
    case Run::Pause:
        report.stop = UrqReport::Stop::Pause;
        report.pauseMs = m_pauseMs;
        break;
    case Run::Input:
        report.stop = UrqReport::Stop::Input;
        report.variable = m_waitVariable;
        break;
    case Run::AnyKey:
        report.stop = UrqReport::Stop::AnyKey;
        report.variable = m_waitVariable;
        break;
    case Run::Quit:
        report.stop = UrqReport::Stop::Quit;
        break;
    case Run::Failed:
        report.stop = UrqReport::Stop::Error;
        report.fault = m_fault;
        report.faultDetail = m_faultDetail;
        report.error = UrqFaults::transcriptText(m_fault, m_faultDetail);
        report.errorLine = m_errorLine;
        break;
    }
    m_linesThisStep = 0;
    m_workThisStep = 0;
    m_report = std::move(report);
}

QString UrqEngine::screenHtml() const
{
    QString html;
    for (const Piece &piece : m_pieces) {
        html += piece.html;
        if (piece.endsLine)
            html += QLatin1String("<br>");
    }
    return html;
}

QString UrqEngine::withUrqLinks(const QString &html)
{
    const QStringView text(html);
    QString out;
    qsizetype copied = 0;
    qsizetype at = text.indexOf(kAnchorStart);
    while (at >= 0) {
        const qsizetype digits = at + kAnchorStart.size();
        qsizetype end = digits;
        while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
            ++end;
        if (end == digits || !text.mid(end).startsWith(kAnchorRest)) {
            at = text.indexOf(kAnchorStart, at + 1);
            continue;
        }
        out += text.mid(copied, at - copied);
        out += QLatin1String("<a href=\"urq:");
        out += text.mid(digits, end - digits);
        out += QLatin1String("\">");
        copied = end + kAnchorRest.size();
        at = text.indexOf(kAnchorStart, copied);
    }
    if (copied == 0)
        return html;
    out += text.mid(copied);
    return out;
}

// ---------------------------------------------------------------- snapshots

bool UrqEngine::holdsRun(const SlotRun &run, qsizetype first) const
{
    for (int k = 0; k < run.size; ++k) {
        const Variable &v = m_slots[first + k];
        const SlotRun::Entry &e = run.entries[k];
        if (e.set != v.set || e.line != v.line || !e.value.sameAs(v.value))
            return false;
    }
    return true;
}

std::shared_ptr<const UrqEngine::SlotRun> UrqEngine::runOf(qsizetype first, int size) const
{
    quint64 key = quint64(size);
    for (int k = 0; k < size; ++k) {
        const Variable &v = m_slots[first + k];
        fold(key, valueHash(v.value) ^ (quint64(v.line) << 1 | quint64(v.set)));
    }
    std::weak_ptr<const SlotRun> &made = m_madeRuns[key];
    if (std::shared_ptr<const SlotRun> run = made.lock();
        run && run->size == size && holdsRun(*run, first))
        return run;
    // Its own allocation, not make_shared: a weak pointer would keep a
    // released run's memory.
    auto run = std::shared_ptr<SlotRun>(new SlotRun);
    run->size = size;
    for (int k = 0; k < size; ++k) {
        const Variable &v = m_slots[first + k];
        run->entries[k] = SlotRun::Entry{v.value, v.line, v.set};
    }
    made = run;
    // Released runs are swept out once the table has doubled.
    if (m_madeRuns.size() > 2 * m_madeRunsSwept + 1024) {
        std::erase_if(m_madeRuns, [](const auto &entry) { return entry.second.expired(); });
        m_madeRunsSwept = m_madeRuns.size();
    }
    return run;
}

UrqEngine::Snapshot UrqEngine::snapshot(bool text) const
{
    Snapshot s;
    s.origin = m_id;
    s.random = m_random;
    const size_t runs = size_t((m_slots.size() + kRun - 1) / kRun);
    m_runs.resize(runs);
    m_changedRuns.resize(runs, 1);
    for (size_t r = 0; r < runs; ++r) {
        const qsizetype from = qsizetype(r) * kRun;
        const int size = int(std::min<qsizetype>(kRun, m_slots.size() - from));
        const SlotRun *old = m_runs[r].get();
        // A slot set again to what it held leaves its run shared.
        if (old && old->size == size && (!m_changedRuns[r] || holdsRun(*old, from))) {
            m_changedRuns[r] = 0;
            continue;
        }
        m_runs[r] = runOf(from, size);
        m_changedRuns[r] = 0;
    }
    s.runs = m_runs;
    s.names = m_slotNames;
    s.setVariables = m_setVariables;
    s.inventory = m_inventory;
    s.reportedInventory = m_reportedInventory;
    if (text) {
        s.pieces = m_pieces;
        s.reportedPieces = m_reportedPieces;
        s.cleanPieces = m_cleanPieces;
        s.effects = m_effects;
    }
    s.screenChars = m_screenChars;
    s.clsPending = m_clsPending;
    s.buttons = m_buttons;
    s.links = m_links;
    s.nextLink = m_nextLink;
    s.missing = m_missing;
    s.music = m_music;
    s.musicLoops = m_musicLoops;
    s.levels = m_levels;
    s.position = m_position;
    s.sourceLine = m_sourceLine;
    s.lineIndex = m_lineIndex;
    s.run = m_run;
    s.linesThisStep = m_linesThisStep;
    s.workThisStep = m_workThisStep;
    s.pauseMs = m_pauseMs;
    s.waitVariable = m_waitVariable;
    s.fault = m_fault;
    s.faultDetail = m_faultDetail;
    s.errorLine = m_errorLine;
    s.inCommon = m_inCommon;
    s.savedPosition = m_savedPosition;
    s.savedLevels = m_savedLevels;
    s.after = m_after;
    s.report = m_report;
    s.dialect = m_dialect;
    s.nextDialect = m_nextDialect;
    auto share = [](auto &list, auto &last) {
        if (list == last)
            list = last;
        else
            last = list;
    };
    share(s.buttons, m_lastChoices.buttons);
    share(s.links, m_lastChoices.links);
    share(s.report.buttons, m_lastChoices.buttonCaptions);
    share(s.report.links, m_lastChoices.linkCaptions);
    share(s.report.uses, m_lastChoices.uses);
    if (!text) {
        // Let go of the lists rather than clear() them: a shared list
        // cleared is a new one as large.
        s.report.textLines = {};
        s.report.effects = {};
    }
    return s;
}

void UrqEngine::restore(const Snapshot &s)
{
    if (s.origin == m_id) {
        // Only the runs that differ from what the slots hold are copied.
        const size_t runs = size_t((m_slots.size() + kRun - 1) / kRun);
        m_runs.resize(runs);
        m_changedRuns.resize(runs, 1);
        for (size_t r = 0; r < runs; ++r) {
            const std::shared_ptr<const SlotRun> &from
                = r < s.runs.size() ? s.runs[r] : std::shared_ptr<const SlotRun>();
            if (!m_changedRuns[r] && m_runs[r] == from && from)
                continue;
            const qsizetype first = qsizetype(r) * kRun;
            const qsizetype last = std::min<qsizetype>(first + kRun, m_slots.size());
            for (qsizetype i = first; i < last; ++i) {
                Variable &mine = m_slots[i];
                const int k = int(i - first);
                if (from && k < from->size) {
                    const SlotRun::Entry &e = from->entries[k];
                    mine.value = e.value;
                    mine.line = e.line;
                    mine.set = e.set;
                } else {
                    mine.value = UrqValue();
                    mine.set = false;
                }
            }
            m_runs[r] = from;
            m_changedRuns[r] = from ? 0 : 1;
        }
    } else {
        // Slots are numbered by each engine in its own order: another
        // engine's variables go by name.
        clearVariables();
        for (size_t r = 0; r < s.runs.size(); ++r) {
            const SlotRun &run = *s.runs[r];
            for (int k = 0; k < run.size; ++k) {
                const SlotRun::Entry &e = run.entries[k];
                if (!e.set)
                    continue;
                const int slot = slotOf(s.names[qsizetype(r) * kRun + k]);
                if (slot < 0)
                    continue;
                Variable &mine = m_slots[slot];
                mine.value = e.value;
                mine.line = e.line;
                mine.set = true;
            }
        }
    }
    m_setVariables = s.setVariables;
    m_random = s.random;
    m_inventory = s.inventory;
    m_reportedInventory = s.reportedInventory;
    m_pieces = s.pieces;
    m_reportedPieces = s.reportedPieces;
    m_cleanPieces = s.cleanPieces;
    m_screenChars = s.screenChars;
    m_clsPending = s.clsPending;
    m_buttons = s.buttons;
    m_links = s.links;
    m_nextLink = s.nextLink;
    m_effects = s.effects;
    m_missing = s.missing;
    m_music = s.music;
    m_musicLoops = s.musicLoops;
    m_levels = s.levels;
    m_position = s.position;
    m_sourceLine = s.sourceLine;
    m_lineIndex = s.lineIndex;
    m_run = s.run;
    m_linesThisStep = s.linesThisStep;
    m_workThisStep = s.workThisStep;
    m_pauseMs = s.pauseMs;
    m_waitVariable = s.waitVariable;
    m_fault = s.fault;
    m_faultDetail = s.faultDetail;
    m_errorLine = s.errorLine;
    m_inCommon = s.inCommon;
    m_savedPosition = s.savedPosition;
    m_savedLevels = s.savedLevels;
    m_after = s.after;
    m_report = s.report;
    m_lastChoices = Choices{s.buttons, s.links, s.report.buttons, s.report.links, s.report.uses};
    m_dialect = s.dialect;
    m_nextDialect = s.nextDialect;
}

void UrqEngine::leaveOutOfState(const QSet<QString> &names)
{
    m_unhashed = names;
    for (Variable &v : m_slots)
        v.unhashed = m_unhashed.contains(v.name);
}

quint64 UrqEngine::stateHash() const
{
    // The variables in any order (a sum of their hashes), so that engines
    // that numbered their slots differently agree.
    quint64 variables = 0;
    for (const Variable &v : m_slots) {
        if (v.set && !v.unhashed)
            variables += spread(v.nameHash ^ valueHash(v.value));
    }
    quint64 h = 0x51ed270b27c5a8d3ULL;
    fold(h, variables);
    fold(h, quint64(m_position));
    fold(h, quint64(m_run));
    fold(h, textHash(m_waitVariable));
    fold(h, textHash(m_nextDialect.name()));
    fold(h, quint64(m_levels.size()));
    for (const Level &level : m_levels) {
        fold(h, textHash(level.pending));
        fold(h, quint64(level.returnTo));
    }
    fold(h, quint64(m_inCommon));
    if (m_inCommon) {
        fold(h, quint64(m_savedPosition));
        for (const Level &level : m_savedLevels) {
            fold(h, textHash(level.pending));
            fold(h, quint64(level.returnTo));
        }
    }
    fold(h, quint64(m_after.kind));
    fold(h, textHash(m_after.text));
    for (const UrqInventory::Item &item : m_inventory.items()) {
        fold(h, textHash(item.name));
        fold(h, numberHash(item.count));
    }
    fold(h, quint64(m_buttons.size()));
    for (const Button &button : m_buttons) {
        fold(h, textHash(button.target));
        fold(h, textHash(button.caption));
    }
    fold(h, quint64(m_links.size()));
    for (const Link &link : m_links) {
        fold(h, textHash(link.target));
        fold(h, textHash(link.caption));
    }
    return h;
}
