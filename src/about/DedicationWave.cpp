#include "about/DedicationWave.h"

#include <QChar>

#include <iterator>

namespace {
struct Segment
{
    const char16_t *prefix;
    const char16_t *word; // all lower case or all upper case
    const char16_t *suffix;
};

constexpr Segment Segments[] = {
    {u"", u"специально", u" для проекта ТОРВИЛЬ"},
    {u"специально ", u"для", u" проекта ТОРВИЛЬ"},
    {u"специально для ", u"проекта", u" ТОРВИЛЬ"},
    {u"специально для проекта ", u"ТОРВИЛЬ", u""},
};
constexpr int SegmentCount = int(std::size(Segments));

QChar invertedCase(QChar c)
{
    return c.isUpper() ? c.toLower() : c.toUpper();
}
} // namespace

QString DedicationWave::restingCaption()
{
    return QStringLiteral("специально для проекта ТОРВИЛЬ");
}

QString DedicationWave::tick()
{
    const Segment &segment = Segments[m_segment];
    QString word = QString::fromUtf16(segment.word);
    ++m_position;
    if (m_position <= word.size()) {
        // Every occurrence of the letter turns, not only the one at the position.
        const QChar letter = word.at(m_position - 1);
        word.replace(letter, invertedCase(letter));
    } else {
        // One tick with the word's last letter small, then on to the next word.
        const QChar last = word.back();
        word.replace(last, last.toLower());
        m_position = 0;
        m_segment = (m_segment + 1) % SegmentCount;
    }
    return QString::fromUtf16(segment.prefix) + word + QString::fromUtf16(segment.suffix);
}
