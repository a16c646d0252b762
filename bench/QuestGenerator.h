#pragma once

#include <QRandomGenerator>
#include <QString>

// Makes synthetic quests of any size for benchmarks: locations with text lines,
// buttons, jumps, calls, inventory, conditions and comments. The same seed gives
// the same quest.
class QuestGenerator
{
public:
    explicit QuestGenerator(quint32 seed);

    // A quest of exactly `size` characters with CR LF line ends. Every character
    // is one Windows-1251 byte, so it is also the size of the quest's file.
    QString generate(qsizetype size);

private:
    QString location(int number, int locations);
    QString label(int number) const;
    QString sentence(int minWords, int maxWords);
    QString condition();
    QString action(int locations);
    const QString &pick(const QStringList &words);

    QRandomGenerator m_rng;
};
