#include "editing/SpellingController.h"

#include "core/OnWorker.h"
#include "core/PlainTextEditBuffer.h"
#include "editing/QuestHighlighter.h"
#include "editing/Speller.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace {
const QString kUserList = QStringLiteral("user");
const QString kQuestList = QStringLiteral("quest");
} // namespace

SpellingController::SpellingController(QPlainTextEdit *edit,
                                       QuestHighlighter *highlighter,
                                       PlainTextEditBuffer &buffer,
                                       QObject *parent)
    : QObject(parent)
    , m_edit(edit)
    , m_highlighter(highlighter)
    , m_buffer(buffer)
    , m_userWords(SpellCheck::userWordsPath())
{
    connect(&m_loader, &QFutureWatcherBase::finished, this, [this] {
        m_speller = m_loader.result();
        readLists();
        if (m_enabled) {
            m_highlighter->setSpeller(m_speller);
            checkAll();
        }
        Q_EMIT ready();
    });
    connect(&m_watcher, &QFutureWatcherBase::finished, this, [this] {
        m_misspellings = m_watcher.result();
        m_checking = false;
        Q_EMIT checked();
    });
    // A quest opened (or its whole text replaced) is checked in full.
    connect(m_edit->document(),
            &QTextDocument::contentsChange,
            this,
            [this](int position, int, int added) {
                if (position == 0 && added > 0 && added >= m_edit->document()->characterCount() - 1)
                    checkAll();
            });
}

SpellingController::~SpellingController()
{
    // The workers hold their own shares of the speller and the text.
    m_loader.disconnect(this);
    m_watcher.disconnect(this);
}

void SpellingController::loadSpeller()
{
    // Reading a dictionary takes longer than a frame.
    m_dictionary = Speller::dictionaryName(m_language);
    m_speller.reset();
    m_highlighter->setSpeller(nullptr);
    runOnWorker(m_loader, [language = m_language] { return std::make_shared<Speller>(language); });
}

void SpellingController::readLists()
{
    m_speller->setAccepted(kUserList, SpellCheck::readWords(m_userWords));
    m_speller->setAccepted(kQuestList, SpellCheck::readWords(questWordsFile()));
}

void SpellingController::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled) {
        m_highlighter->setSpeller(nullptr);
        return;
    }
    if (m_dictionary.isEmpty()) {
        loadSpeller();
        return;
    }
    if (m_speller) {
        m_highlighter->setSpeller(m_speller);
        checkAll();
    }
}

void SpellingController::setLanguage(const QString &language)
{
    m_language = language;
    // Read again only when another dictionary is needed and one was asked for.
    if (!m_dictionary.isEmpty() && Speller::dictionaryName(language) != m_dictionary)
        loadSpeller();
}

void SpellingController::setQuestFile(const QString &questFile)
{
    if (questFile == m_questFile)
        return;
    m_questFile = questFile;
    if (!m_speller)
        return; // read with the dictionary
    m_speller->setAccepted(kQuestList, SpellCheck::readWords(questWordsFile()));
    if (m_enabled) {
        m_highlighter->recheckAll();
        checkAll();
    }
}

void SpellingController::setUserWordsFile(const QString &path)
{
    m_userWords = path.isEmpty() ? SpellCheck::userWordsPath() : path;
    if (!m_speller)
        return;
    m_speller->setAccepted(kUserList, SpellCheck::readWords(m_userWords));
    if (m_enabled)
        m_highlighter->recheckAll();
}

void SpellingController::checkAll()
{
    if (!m_enabled || !m_speller || !m_speller->isValid() || m_buffer.length() > FullCheckLimit)
        return;
    // The buffer hands over its text in pieces; they are joined on the worker.
    m_checking = true;
    runOnWorker(m_watcher, [text = m_buffer.deferredText(), speller = m_speller] {
        return SpellCheck::checkText(text(), *speller);
    });
}

SpellingController::CaretWord SpellingController::misspeltAtCaret() const
{
    if (!m_enabled || !m_speller)
        return {};
    const QTextCursor caret = m_edit->textCursor();
    const QTextBlock block = caret.block();
    const QString line = block.text();
    const int at = caret.selectionStart() - block.position();
    const int state = m_highlighter->commentStateBefore(block);
    for (const SpellCheck::Word &w : SpellCheck::misspelt(line, state, *m_speller)) {
        if (at >= w.start && at <= w.start + w.length)
            return {block.position() + w.start, line.mid(w.start, w.length)};
    }
    return {};
}

void SpellingController::replaceWord(const CaretWord &word, const QString &with)
{
    QTextCursor cursor(m_edit->document());
    cursor.setPosition(word.position);
    cursor.setPosition(word.position + int(word.text.size()), QTextCursor::KeepAnchor);
    if (cursor.selectedText() != word.text)
        return; // the text changed under the menu
    cursor.insertText(with);
    m_edit->setTextCursor(cursor);
}

void SpellingController::addToList(const QString &path, const QString &source, const QString &word)
{
    SpellCheck::addWord(path, word);
    // Read back, so that what is let stand is what the list holds.
    m_speller->setAccepted(source, SpellCheck::readWords(path));
    m_speller->accept(word);
    m_highlighter->recheckAll();
}

void SpellingController::addMenuEntries(QMenu *menu)
{
    for (const QPointer<QAction> &entry : std::as_const(m_entries))
        delete entry.data();
    m_entries.clear();
    const CaretWord word = misspeltAtCaret();
    if (word.position < 0)
        return;
    auto add = [&](const QString &caption, const QString &name) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(name);
        m_entries.append(action);
        return action;
    };
    QAction *separator = menu->addSeparator();
    separator->setObjectName(QStringLiteral("sSpelling"));
    m_entries.append(separator);
    const QStringList suggestions = m_speller->suggestions(word.text).mid(0, MaxSuggestions);
    for (int i = 0; i < suggestions.size(); ++i) {
        connect(add(suggestions[i], QStringLiteral("mSpellSuggestion(%1)").arg(i)),
                &QAction::triggered,
                this,
                [this, word, with = suggestions[i]] { replaceWord(word, with); });
    }
    if (suggestions.isEmpty())
        add(QStringLiteral("Вариантов нет"), QStringLiteral("mSpellNone"))->setEnabled(false);
    connect(add(QStringLiteral("Пропустить"), QStringLiteral("mSpellSkip")),
            &QAction::triggered,
            this,
            [this, word] {
                m_speller->accept(word.text);
                m_highlighter->recheckAll();
            });
    connect(add(QStringLiteral("Добавить в словарь"), QStringLiteral("mSpellAdd")),
            &QAction::triggered,
            this,
            [this, word] { addToList(m_userWords, kUserList, word.text); });
    QAction *toQuest
        = add(QStringLiteral("Добавить в словарь квеста"), QStringLiteral("mSpellAddQuest"));
    toQuest->setEnabled(!m_questFile.isEmpty());
    connect(toQuest, &QAction::triggered, this, [this, word] {
        addToList(questWordsFile(), kQuestList, word.text);
    });
}
