#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The quest files of one game joined into one text, in the order the player
// joins them, with the way back from a line of the joined text to the file and
// line it came from. A quest of one file is a JoinedQuest of one part: its
// lines are its own. Widget-free.
class JoinedQuest
{
public:
    // One file of the game: its name as given, where its lines start in the
    // joined text (1-based) and how many lines it gives.
    struct Part
    {
        QString file;
        int firstLine = 1;
        int lineCount = 0;
    };
    // A line of one file.
    struct Place
    {
        QString file;
        int line = 0;
    };

    // Adds the next file; `text` has CR LF line ends (as the editor holds it).
    // A line end is put between files that do not end with one, so each file
    // starts on a line of its own.
    void append(const QString &file, QStringView text);
    // The same; the first file's text is shared, not copied.
    void append(const QString &file, const QString &text);

    const QString &text() const { return m_text; }
    const QList<Part> &parts() const { return m_parts; }
    bool isSeveral() const { return m_parts.size() > 1; }

    // Where line `line` (1-based) of the joined text comes from; a line past
    // the end belongs to the last file, and a quest of no files gives an empty
    // file name.
    Place place(int line) const;
    // "file:line" for a line of the joined text.
    QString where(int line) const;
    // The line of the joined text that line `line` of `file` became; 0 when
    // `file` is not a part.
    int joinedLine(const QString &file, int line) const;

private:
    QString m_text;
    QList<Part> m_parts;
};
