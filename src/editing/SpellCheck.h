#pragma once

#include "editing/QuestColouring.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class Speller;

// Spell checking of what the player reads: the printed text of `p` and `pln`
// (also after `then` and `else`), button captions and the text of `[[...]]`
// links. Labels, targets, operators, variables and `#...$` substitutions,
// comments and HTML tags are left alone. The line is read by the same cut as
// its colours (QuestColouring). Widget-free.
namespace SpellCheck {

struct Word
{
    int start = 0; // in the line
    int length = 0;
    friend bool operator==(const Word &, const Word &) = default;
};

// The words the player reads in one line (without its line break) that starts
// in the block comment state `state` (QuestColouring::State). A run of letters
// joined by "-" or an apostrophe is one word; a run with digits or "_" in it
// is a name, not a word.
QList<Word> shownWords(QStringView line, int state = 0);

// The same from the line's colours, read with QuestColouring::Detail::WithText.
QList<Word> shownWords(QStringView line, const QList<QuestColouring::Span> &spans);

// The misspelt words of one line: the keystroke's re-check. A single letter
// is never misspelt.
QList<Word> misspelt(QStringView line, int state, const Speller &speller);
QList<Word>
misspelt(QStringView line, const QList<QuestColouring::Span> &spans, const Speller &speller);

struct Misspelling
{
    int line = 0; // from 0
    Word word;
    friend bool operator==(const Misspelling &, const Misspelling &) = default;
};

// Every misspelt word of a whole text (lines broken by CR LF or LF), in text
// order: the full check that runs off the window's thread.
QList<Misspelling> checkText(QStringView text, const Speller &speller);

// The word lists: one word a line, UTF-8.
QStringList readWords(const QString &path);
// Adds a word to the end of a list, creating its folder; false when it could
// not be written.
bool addWord(const QString &path, const QString &word);
// The quest's own list beside it: "game.qst" -> "game.words"; "" for "".
QString questWordsPath(const QString &questFile);
// The user's list in the XDG data folder: $XDG_DATA_HOME/tarvel/words.
QString userWordsPath();

} // namespace SpellCheck
