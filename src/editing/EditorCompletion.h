#pragma once

#include "editing/QuestCompletion.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class QCompleter;
class QKeyEvent;
class QPlainTextEdit;
class QStringListModel;

// The completion list of the editor: a QCompleter whose popup (object name
// "completer") offers the quest's labels or items for the name being typed,
// filtered as the author types; Enter or Tab writes the name chosen, Escape
// closes the list.
class EditorCompletion : public QObject
{
    Q_OBJECT

public:
    struct Words
    {
        QStringList labels;
        QStringList items;
    };
    // `freshWords` reads the names from the text as it stands; it is asked when
    // a list opens and the names known are older than the text, and may give
    // nothing (a text too large to read on a keystroke) to keep them.
    EditorCompletion(QPlainTextEdit *edit,
                     std::function<std::optional<Words>()> freshWords,
                     QObject *parent = nullptr);

    // Names read elsewhere (by the check that runs when typing pauses) for the
    // text as it stood at `generation` changes, sorted by sortForLookup().
    void setSortedWords(Words words, quint64 generation);
    // Counts the text's changes, as setWords() gets them.
    quint64 generation() const { return m_generation; }

    QCompleter *completer() const { return m_completer; }
    // Looks at the caret and opens, filters or closes the list.
    void update();

    // The editor asks before it handles a key: true for a key that the open
    // list answers (Enter, Tab, Escape), which the editor then leaves alone.
    bool isListKey(const QKeyEvent &event) const;
    // The editor tells after it handled a key, so the list follows the typing.
    void keyHandled(const QKeyEvent &event);

private:
    void insert(const QString &name);
    void setModelWords(QuestCompletion::Kind kind);

    QPlainTextEdit *m_edit;
    std::function<std::optional<Words>()> m_freshWords;
    QCompleter *m_completer;
    QStringListModel *m_model;
    Words m_words;
    quint64 m_wordsGeneration = 0;
    quint64 m_generation = 1;
    QuestCompletion::Kind m_modelKind = QuestCompletion::Kind::None;
    QuestCompletion::Context m_context;
};
