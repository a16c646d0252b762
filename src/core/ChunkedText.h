#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <vector>

// A text held as a list of chunks of a few thousand characters, changed in
// place by replacements. A copy of chunks() costs one reference count and the
// chunks are implicitly shared, so a whole snapshot of the text can be handed
// to another thread at once and joined there; a later change copies only the
// list and the chunk it touches. Widget-free.
class ChunkedText
{
public:
    using Chunks = QList<QString>;

    // Chunks hold about this many characters (never more than twice as many).
    static constexpr qsizetype kChunkSize = 16 * 1024;

    void assign(QStringView text);
    // Replaces `removed` characters from `position` with `added`; both ends are
    // clamped to the text.
    void replace(qsizetype position, qsizetype removed, QStringView added);

    // At most `length` characters from `position` (clamped to the text).
    QString mid(qsizetype position, qsizetype length);

    qsizetype size() const { return m_size; }
    const Chunks &chunks() const { return m_chunks; }
    QString toString() const { return joined(m_chunks); }
    static QString joined(const Chunks &chunks);

private:
    // The chunk holding `position` (the last one for the end of the text) and
    // that chunk's first position.
    qsizetype chunkAt(qsizetype position, qsizetype *start);
    qsizetype startOf(qsizetype chunk);
    // Splits an overlong chunk and merges a short one with a neighbour.
    void rebalance(qsizetype chunk);
    void forgetStartsFrom(qsizetype chunk);

    Chunks m_chunks;
    qsizetype m_size = 0;
    // Start positions of the chunks, valid for the first m_knownStarts only:
    // a change makes those after it stale, and they are worked out again
    // when a later position is looked up.
    std::vector<qsizetype> m_starts;
    qsizetype m_knownStarts = 0;
};
