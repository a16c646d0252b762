#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <ostream>

// Small quests with the transcript each must give, read from a text file:
//
//   == name
//   max-lines: 1000        (optional; also seed:, key:, max-waits:, mode:)
//   -- quest
//   ...quest lines...
//   -- transcript
//   ...transcript lines, up to a blank line...
//
// The choices and the answers to `input` are those of the transcript's CHOOSE
// and INPUT lines; item actions are listed when the transcript shows USES.
struct RuleCase
{
    QString name;
    QString quest;
    QStringList transcript;
    qint64 maxLines = 1000000;
    qint64 seed = 1;
    int key = 13;
    int maxWaits = 10000;
    QString mode; // the dialect the game starts in; "" for the default

    QStringList choices() const;
    QStringList inputs() const;
    bool listsUses() const;

    static QList<RuleCase> readFile(const QString &path);
};

// Names the case in test output.
inline void PrintTo(const RuleCase &c, std::ostream *os)
{
    *os << c.name.toStdString();
}
