#include "editing/SpellCheck.h"

#include "editing/QuestColouring.h"
#include "editing/Speller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVarLengthArray>

namespace SpellCheck {
namespace {

using QuestColouring::Kind;

bool isJoiner(QChar c)
{
    return c == u'-' || c == u'\'' || c == u'\u2019';
}

// Marks [from, to) of `shown` with `value`.
void markRange(QVarLengthArray<bool, 256> &shown, int from, int to, bool value)
{
    for (int i = std::max(from, 0); i < std::min(to, int(shown.size())); ++i)
        shown[i] = value;
}

} // namespace

QList<Word> shownWords(QStringView line, int state)
{
    return shownWords(
        line, QuestColouring::colourLine(line, state, QuestColouring::Detail::WithText).spans);
}

QList<Word> shownWords(QStringView line, const QList<QuestColouring::Span> &spans)
{
    QVarLengthArray<bool, 256> shown(line.size(), false);
    bool any = false;
    for (const QuestColouring::Span &span : spans) {
        if (span.kind == Kind::Text || span.kind == Kind::Caption || span.kind == Kind::Link) {
            markRange(shown, span.start, span.start + span.length, true);
            any = true;
        }
    }
    if (!any)
        return {};
    // What the player does not read as words, inside the shown pieces.
    for (const QuestColouring::Span &span : spans) {
        if (span.kind == Kind::Target || span.kind == Kind::Substitution
            || span.kind == Kind::Comment)
            markRange(shown, span.start, span.start + span.length, false);
    }
    QList<Word> words;
    const int n = int(line.size());
    int i = 0;
    while (i < n) {
        if (!shown[i]) {
            ++i;
            continue;
        }
        const QChar c = line[i];
        if (c == u'<') {
            // An HTML tag: up to its ">" within the shown text.
            int j = i + 1;
            while (j < n && shown[j] && line[j] != u'>')
                ++j;
            if (j < n && line[j] == u'>') {
                i = j + 1;
                continue;
            }
        }
        if (!c.isLetterOrNumber() && c != u'_') {
            ++i;
            continue;
        }
        int j = i;
        bool name = false;
        while (j < n && shown[j]) {
            const QChar d = line[j];
            if (d.isLetter() || d.isMark()) {
                ++j;
            } else if (d.isDigit() || d == u'_') {
                name = true;
                ++j;
            } else if (isJoiner(d) && j + 1 < n && shown[j + 1] && line[j + 1].isLetter()
                       && j > i) {
                ++j;
            } else {
                break;
            }
        }
        if (!name && j > i)
            words.append({i, j - i});
        i = j;
    }
    return words;
}

QList<Word> misspelt(QStringView line, int state, const Speller &speller)
{
    return misspelt(line,
                    QuestColouring::colourLine(line, state, QuestColouring::Detail::WithText).spans,
                    speller);
}

QList<Word>
misspelt(QStringView line, const QList<QuestColouring::Span> &spans, const Speller &speller)
{
    QList<Word> wrong;
    for (const Word &w : shownWords(line, spans)) {
        // A letter alone is an initial or an abbreviation ("г.", "Р. Л.").
        if (w.length > 1 && !speller.isCorrect(line.mid(w.start, w.length)))
            wrong.append(w);
    }
    return wrong;
}

QList<Misspelling> checkText(QStringView text, const Speller &speller)
{
    QList<Misspelling> found;
    int state = QuestColouring::Code;
    int number = 0;
    qsizetype from = 0;
    while (from <= text.size()) {
        qsizetype end = text.indexOf(u'\n', from);
        if (end < 0)
            end = text.size();
        QStringView line = text.mid(from, end - from);
        if (line.endsWith(u'\r'))
            line.chop(1);
        for (const Word &w : misspelt(line, state, speller))
            found.append({number, w});
        state = QuestColouring::endState(line, state);
        ++number;
        from = end + 1;
    }
    return found;
}

QStringList readWords(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    QStringList words;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QString word = QString::fromUtf8(line).trimmed();
        if (!word.isEmpty())
            words.append(word);
    }
    return words;
}

bool addWord(const QString &path, const QString &word)
{
    if (path.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray old = file.readAll();
    QByteArray add;
    if (!old.isEmpty() && !old.endsWith('\n'))
        add += '\n';
    add += word.toUtf8() + '\n';
    return file.write(add) == add.size();
}

QString questWordsPath(const QString &questFile)
{
    if (questFile.isEmpty())
        return {};
    const QFileInfo quest(questFile);
    return quest.dir().filePath(quest.completeBaseName() + QStringLiteral(".words"));
}

QString userWordsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/tarvel/words");
}

} // namespace SpellCheck
