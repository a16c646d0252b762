#pragma once

#include "editing/SpellCheck.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class PlainTextEditBuffer;
class QAction;
class QMenu;
class QPlainTextEdit;
class QuestHighlighter;
class Speller;

// Spell checking in the editor: "Вид" -> "Проверять орфографию", the
// dictionary of the quest's language, the user's and the quest's word lists,
// and the spelling entries of the editor's pop-up menu (suggestions,
// "Пропустить", "Добавить в словарь", "Добавить в словарь квеста"). The
// highlighter underlines the misspelt words of each line it colours; a whole
// quest, once opened, is checked off the window's thread, so that the lines
// shown later find their words already looked up.
class SpellingController : public QObject
{
    Q_OBJECT

public:
    // At most this many suggestions are offered.
    static constexpr int MaxSuggestions = 7;
    // A longer text is not checked in full (seconds of a worker's time, and
    // memory for the verdicts): its lines are checked as they are shown.
    static constexpr int FullCheckLimit = 4 * 1024 * 1024;

    SpellingController(QPlainTextEdit *edit,
                       QuestHighlighter *highlighter,
                       PlainTextEditBuffer &buffer,
                       QObject *parent = nullptr);
    ~SpellingController() override;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // The quest's language (its manifest's; "" for Russian).
    void setLanguage(const QString &language);
    // The quest's file: its own word list is the file beside it.
    void setQuestFile(const QString &questFile);
    // The user's word list ("" for the one in the XDG data folder).
    void setUserWordsFile(const QString &path);
    QString userWordsFile() const { return m_userWords; }
    QString questWordsFile() const { return SpellCheck::questWordsPath(m_questFile); }

    // The dictionary is read off the window's thread when spelling is first
    // switched on; until then nothing is underlined.
    bool isReady() const { return m_speller != nullptr; }
    // nullptr until ready.
    const Speller *speller() const { return m_speller.get(); }

    // Checks the whole text off the window's thread (up to FullCheckLimit).
    void checkAll();
    // Until the full check's misspellings are delivered, not only computed.
    bool isChecking() const { return m_checking; }
    // The misspelt words the last whole check found.
    const QList<SpellCheck::Misspelling> &misspellings() const { return m_misspellings; }

    // Puts the spelling entries for the misspelt word at the caret at the end
    // of `menu`, in place of those put there before; none for a word spelt right.
    void addMenuEntries(QMenu *menu);

Q_SIGNALS:
    // The dictionary has been read.
    void ready();
    // A whole check ended.
    void checked();

private:
    // The misspelt word around the caret: its block position and text.
    struct CaretWord
    {
        int position = -1; // in the document
        QString text;
    };
    CaretWord misspeltAtCaret() const;
    void replaceWord(const CaretWord &word, const QString &with);
    void addToList(const QString &path, const QString &source, const QString &word);
    void readLists();
    void loadSpeller();

    QPlainTextEdit *m_edit;
    QuestHighlighter *m_highlighter;
    PlainTextEditBuffer &m_buffer;
    bool m_enabled = false;
    QString m_language;
    QString m_dictionary; // the name of the dictionary read or being read; "" for none
    QString m_questFile;
    QString m_userWords;
    std::shared_ptr<Speller> m_speller;
    QFutureWatcher<std::shared_ptr<Speller>> m_loader;
    QFutureWatcher<QList<SpellCheck::Misspelling>> m_watcher;
    bool m_checking = false;
    QList<SpellCheck::Misspelling> m_misspellings;
    QList<QPointer<QAction>> m_entries; // put into the pop-up menu last time
};
