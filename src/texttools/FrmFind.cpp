#include "texttools/FrmFind.h"

#include "core/Colours.h"
#include "core/EditorBuffer.h"
#include "core/SelectionLayers.h"
#include "core/SurfaceDrag.h"
#include "core/Text.h"
#include "core/Twips.h"
#include "texttools/FindReplace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QStringList InitialHistory = {
    u":"_s, u";"_s, u"pln"_s, u"p"_s, u"inv+"_s, u"inv-"_s, u"if"_s, u"then"_s, u"cls"_s, u"rnd"_s};

bool isEnterKey(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

FrmFind::FrmFind(EditorBuffer &editor, QWidget *owner, QPlainTextEdit *view)
    : QWidget(owner,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_editor(editor)
    , m_view(view)
{
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(200);
    connect(&m_refreshTimer, &QTimer::timeout, this, &FrmFind::refreshMatches);
    setObjectName(u"frmFind"_s);
    setWindowTitle(u"Поиск текста:"_s);
    Colours::fill(this, Colours::inactive());
    Colours::paint(this, QPalette::Button, Colours::inactive());
    // The captions were laid out for a small 8-point dialog font.
    QFont small = font();
    small.setPointSizeF(7.5);
    setFont(small);
    buildControls();
    new SurfaceDrag(this);
    m_lastField = m_cmbSearch;
}

void FrmFind::buildControls()
{
    // The controls keep at least their designed sizes and grow with the font, so
    // that every caption shows whole whatever the screen's resolution; the window
    // takes the size its controls need.
    auto *grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->setContentsMargins(
        Twips::toPixels(105), Twips::toPixels(120), Twips::toPixels(45), Twips::toPixels(60));
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    const auto place = [grid](QWidget *control, const QSize &designed, int row, int column) {
        control->setMinimumSize(designed);
        control->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        grid->addWidget(control, row, column, 1, column == 1 && row < 2 ? 2 : 1);
    };
    auto label
        = [this, grid, &place](int index, const QString &caption, const QRect &designed, int row) {
              auto *lbl = new QLabel(caption, this);
              lbl->setObjectName(u"lbl(%1)"_s.arg(index));
              place(lbl, designed.size(), row, 0);
              grid->setAlignment(lbl, Qt::AlignVCenter | Qt::AlignLeft);
          };
    auto button =
        [this, &place](
            const char *name, const QString &caption, const QRect &designed, int row, int column) {
            auto *cmd = new QPushButton(caption, this);
            cmd->setObjectName(QLatin1String(name));
            cmd->setAutoDefault(false);
            place(cmd, designed.size(), row, column);
            return cmd;
        };

    label(0, u"Что найти:"_s, Twips::rect(120, 195, 855, 255), 0);
    m_cmbSearch = new QComboBox(this);
    m_cmbSearch->setObjectName(u"cmbSearch"_s);
    m_cmbSearch->setEditable(true);
    m_cmbSearch->setInsertPolicy(QComboBox::NoInsert); // the history is kept by hand
    m_cmbSearch->setCompleter(nullptr);
    m_cmbSearch->addItems(InitialHistory);
    m_cmbSearch->setCurrentIndex(-1);
    m_cmbSearch->clearEditText();
    place(m_cmbSearch, Twips::rect(1530, 135, 3255, 315).size(), 0, 1);
    QPalette white = m_cmbSearch->palette();
    white.setColor(QPalette::Base, Qt::white);
    m_cmbSearch->setPalette(white);
    m_cmdFind = button("cmdFind", u"Поиск"_s, Twips::rect(4785, 120, 735, 345), 0, 3);

    label(1, u"На что заменить:"_s, Twips::rect(120, 480, 1335, 255), 1);
    m_txtReplace = new QLineEdit(this);
    m_txtReplace->setObjectName(u"txtReplace"_s);
    place(m_txtReplace, Twips::rect(1530, 450, 3240, 330).size(), 1, 1);
    m_cmdReplace = button("cmdReplace", u"Замена"_s, Twips::rect(4785, 450, 735, 345), 1, 3);

    m_chkRAll = new QCheckBox(u"заменять все"_s, this);
    m_chkRAll->setObjectName(u"chkRAll"_s);
    place(m_chkRAll, Twips::rect(105, 795, 1395, 285).size(), 2, 0);
    m_cmdVbcrlf
        = button("cmdVbcrlf", u"Перевод каретки"_s, Twips::rect(1515, 780, 1470, 345), 2, 1);
    m_cmdVbTab = button("cmdVbTab", u"Табуляция"_s, Twips::rect(2970, 780, 1830, 345), 2, 2);
    m_cmdExit = button("cmdExit", u"Отмена"_s, Twips::rect(4785, 780, 735, 345), 2, 3);

    // Beside the designed controls, a row of their own: the two switches and
    // how many matches there are.
    m_chkRegex = new QCheckBox(u"Регулярное выражение"_s, this);
    m_chkRegex->setObjectName(u"chkRegex"_s);
    m_chkWholeWord = new QCheckBox(u"Слово целиком"_s, this);
    m_chkWholeWord->setObjectName(u"chkWholeWord"_s);
    m_lblCount = new QLabel(this);
    m_lblCount->setObjectName(u"lblCount"_s);
    m_lblCount->setTextFormat(Qt::PlainText);
    grid->addWidget(m_chkRegex, 3, 0, 1, 1);
    grid->addWidget(m_chkWholeWord, 3, 1, 1, 1);
    grid->addWidget(m_lblCount, 3, 2, 1, 2);
    connect(m_chkRegex, &QCheckBox::toggled, this, &FrmFind::refreshMatches);
    connect(m_chkWholeWord, &QCheckBox::toggled, this, &FrmFind::refreshMatches);
    connect(m_cmbSearch, &QComboBox::editTextChanged, this, &FrmFind::scheduleRefresh);
    if (m_view) {
        connect(m_view, &QPlainTextEdit::textChanged, this, &FrmFind::scheduleRefresh);
        connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
            if (isVisible())
                markMatchesInView();
        });
    }

    connect(m_cmdFind, &QPushButton::clicked, this, &FrmFind::search);
    connect(m_cmdReplace, &QPushButton::clicked, this, &FrmFind::replace);
    connect(m_cmdVbcrlf, &QPushButton::clicked, this, &FrmFind::insertLineBreak);
    connect(m_cmdVbTab, &QPushButton::clicked, this, &FrmFind::insertTab);
    connect(m_cmdExit, &QPushButton::clicked, this, &FrmFind::hideToOwner);

    // The combo box takes the focus and the keys itself and hands them to its
    // line edit, so both fields are watched as widgets.
    m_cmbSearch->installEventFilter(this);
    m_txtReplace->installEventFilter(this);
}

QString FrmFind::searchText() const
{
    return m_cmbSearch->currentText();
}

FindOptions FrmFind::options() const
{
    return {m_chkRegex->isChecked(), m_chkWholeWord->isChecked()};
}

void FrmFind::scheduleRefresh()
{
    if (isVisible())
        m_refreshTimer.start();
}

void FrmFind::refreshMatches()
{
    m_refreshTimer.stop();
    const QString what = searchText();
    const FindOptions chosen = options();
    QList<TextSpan> matches;
    if (!isVisible() || what.isEmpty()) {
        m_lblCount->clear();
    } else if (chosen.regularExpression && !findPattern(what, chosen).isValid()) {
        m_lblCount->setText(u"Ошибка в выражении"_s);
    } else {
        matches = findAll(m_editor.text(), what, chosen);
        m_lblCount->setText(u"Найдено: %1"_s.arg(matches.size()));
    }
    if (!m_view)
        return;
    // Where the matches stand in the editor, which counts a line break as one
    // character where the text has CR LF.
    m_shownMatches.clear();
    m_shownMatches.reserve(matches.size());
    int lineBreaksBefore = 0;
    int counted = 0;
    for (const TextSpan &match : std::as_const(matches)) {
        lineBreaksBefore += int(m_editor.textRange(counted, match.start - counted).count(u'\n'));
        counted = match.start;
        const int inside = int(m_editor.textRange(match.start, match.length).count(u'\n'));
        const int start = match.start - lineBreaksBefore;
        m_shownMatches.append({start, start + match.length - inside});
    }
    markMatchesInView();
}

void FrmFind::markMatchesInView()
{
    if (!m_view)
        return;
    // The view's characters, and a screen more on each side for scrolling: a
    // cursor placed in the document lays out its line, so only these get one.
    const QRect view = m_view->viewport()->rect();
    const int first = m_view->cursorForPosition(QPoint(0, -view.height())).position();
    const int last = m_view->cursorForPosition(QPoint(view.width(), 2 * view.height())).position();
    // Marked by their background, apart from the check's underlines.
    QTextCharFormat format;
    format.setBackground(QColor(0xFF, 0xE0, 0x70));
    QList<QTextEdit::ExtraSelection> marks;
    const auto from = std::lower_bound(
        m_shownMatches.cbegin(),
        m_shownMatches.cend(),
        first,
        [](const std::pair<int, int> &match, int position) { return match.second < position; });
    for (auto match = from; match != m_shownMatches.cend() && match->first <= last; ++match) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(m_view->document());
        selection.cursor.setPosition(match->first);
        selection.cursor.setPosition(match->second, QTextCursor::KeepAnchor);
        selection.format = format;
        marks.append(selection);
    }
    SelectionLayers::of(m_view).set(SelectionLayers::FindMatches, std::move(marks));
}

void FrmFind::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshMatches();
}

void FrmFind::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_refreshTimer.stop();
    m_shownMatches.clear();
    if (m_view)
        SelectionLayers::of(m_view).set(SelectionLayers::FindMatches, {});
}

QLineEdit *FrmFind::lineEditOf(QWidget *field) const
{
    return field == m_cmbSearch ? m_cmbSearch->lineEdit() : m_txtReplace;
}

FrmFind::FieldSelection &FrmFind::selectionOf(QWidget *field)
{
    return field == m_cmbSearch ? m_searchSelection : m_replaceSelection;
}

void FrmFind::appendToHistory(const QString &text)
{
    if (!text.isEmpty() && m_cmbSearch->findText(text) < 0) {
        // Adding an item must not change what the field shows.
        const QString shown = m_cmbSearch->currentText();
        m_cmbSearch->addItem(text);
        m_cmbSearch->setEditText(shown);
    }
}

bool FrmFind::FindNextMatch(int start)
{
    const QString what = searchText();
    if (m_editor.length() == 0 || what.isEmpty()) {
        hideToOwner();
        return false;
    }
    if (findWrapping(m_editor, what, start, EditorBuffer::NoFlags, options()) < 0) {
        hideToOwner();
        m_editor.setFocus();
        return false;
    }
    return true;
}

void FrmFind::search()
{
    FindNextMatch(m_editor.selStart() + m_editor.selLength());
    appendToHistory(searchText());
}

void FrmFind::replace()
{
    if (m_chkRAll->isChecked()) {
        const int replaced = replaceAll(m_editor, searchText(), m_txtReplace->text(), options());
        refreshMatches();
        m_lblCount->setText(u"Заменено: %1"_s.arg(replaced));
        return;
    }
    // The occurrence shown selected is replaced and the next one shown; any
    // other selection first shows the next occurrence, to be replaced next time.
    if (!selectionIsMatch(m_editor, searchText(), options())) {
        FindNextMatch(m_editor.selStart() + m_editor.selLength());
        return;
    }
    m_editor.setSelText(
        replacementFor(m_editor.selText(), searchText(), m_txtReplace->text(), options()));
    FindNextMatch(m_editor.selStart());
}

void FrmFind::restoreSelection(QWidget *field)
{
    FieldSelection &memory = selectionOf(field);
    if (!memory.saved)
        return;
    memory.saved = false;
    QLineEdit *edit = lineEditOf(field);
    const int start = std::min(memory.start, int(edit->text().size()));
    const int length = std::min(memory.length, int(edit->text().size()) - start);
    if (length > 0)
        edit->setSelection(start, length);
    else
        edit->setCursorPosition(start);
}

void FrmFind::insertLineBreak()
{
    QWidget *field
        = m_lastField == m_txtReplace ? static_cast<QWidget *>(m_txtReplace) : m_cmbSearch;
    restoreSelection(field);
    field->setFocus();
    QLineEdit *edit = lineEditOf(field);
    // In the search field the selected text stays and the line break follows it.
    const QString kept = field == m_cmbSearch ? edit->selectedText() : QString();
    edit->insert(kept + u"\r\n"_s);
}

void FrmFind::insertTab()
{
    if (m_lastField == m_txtReplace) {
        // The focus stays where it is.
        restoreSelection(m_txtReplace);
        m_txtReplace->insert(u"\t"_s);
        return;
    }
    restoreSelection(m_cmbSearch);
    m_cmbSearch->setFocus();
    QLineEdit *edit = m_cmbSearch->lineEdit();
    edit->insert(edit->selectedText() + u"\t"_s);
}

void FrmFind::hideToOwner()
{
    hide();
    if (QWidget *owner = parentWidget())
        owner->activateWindow();
}

void FrmFind::activated()
{
    appendToHistory(searchText());
    QString prefill = m_editor.selText();
    if (prefill.isEmpty())
        prefill = ActiveText(m_editor, false);
    if (!prefill.isEmpty())
        m_cmbSearch->setEditText(prefill);
    // Typing replaces the search text at once.
    m_cmbSearch->lineEdit()->selectAll();
    m_searchSelection = {true, 0, int(searchText().size())};
    if (m_toReplacement) {
        m_toReplacement = false;
        m_txtReplace->selectAll();
        m_txtReplace->setFocus();
        return;
    }
    m_cmbSearch->setFocus();
}

void FrmFind::focusReplacementOnActivation()
{
    m_toReplacement = true;
    if (isVisible() && isActiveWindow())
        activated();
}

bool FrmFind::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        activated();
    return QWidget::event(event);
}

bool FrmFind::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QWidget *>(watched);
    if (field != m_cmbSearch && field != m_txtReplace)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        m_lastField = field;
        selectionOf(field).saved = false;
        break;
    case QEvent::FocusOut: {
        // Seen before the line edit drops its selection.
        const QLineEdit *edit = lineEditOf(field);
        selectionOf(field) = edit->hasSelectedText()
                                 ? FieldSelection{true,
                                                  int(edit->selectionStart()),
                                                  int(edit->selectedText().size())}
                                 : FieldSelection{true, int(edit->cursorPosition()), 0};
        break;
    }
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        if (isEnterKey(key) && ctrl) {
            lineEditOf(field)->insert(u"\r\n"_s);
            return true;
        }
        if (isEnterKey(key)) {
            if (field == m_cmbSearch)
                search();
            else
                replace();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            hideToOwner();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmFind::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hideToOwner();
        return;
    }
    QWidget::keyPressEvent(event);
}
