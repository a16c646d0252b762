#include "core/ChunkedText.h"

#include <algorithm>

void ChunkedText::assign(QStringView text)
{
    m_chunks.clear();
    m_size = text.size();
    for (qsizetype at = 0; at < text.size(); at += kChunkSize)
        m_chunks.append(text.sliced(at, std::min(kChunkSize, text.size() - at)).toString());
    m_starts.assign(size_t(m_chunks.size()), 0);
    m_knownStarts = 0;
}

QString ChunkedText::joined(const Chunks &chunks)
{
    qsizetype size = 0;
    for (const QString &chunk : chunks)
        size += chunk.size();
    QString text;
    text.reserve(size);
    for (const QString &chunk : chunks)
        text += chunk;
    return text;
}

qsizetype ChunkedText::startOf(qsizetype chunk)
{
    while (m_knownStarts <= chunk) {
        const qsizetype k = m_knownStarts;
        m_starts[size_t(k)] = k == 0 ? 0 : m_starts[size_t(k - 1)] + m_chunks[k - 1].size();
        ++m_knownStarts;
    }
    return m_starts[size_t(chunk)];
}

qsizetype ChunkedText::chunkAt(qsizetype position, qsizetype *start)
{
    const qsizetype count = m_chunks.size();
    if (count == 0) {
        *start = 0;
        return -1;
    }
    // Edits cluster: usually the answer lies among the chunks whose starts are
    // known, else just past them.
    startOf(0);
    qsizetype chunk = 0;
    if (position >= startOf(m_knownStarts - 1)) {
        chunk = m_knownStarts - 1;
        while (chunk + 1 < count && position >= startOf(chunk) + m_chunks[chunk].size())
            ++chunk;
    } else {
        const auto known = m_starts.begin() + m_knownStarts;
        chunk
            = qsizetype(std::upper_bound(m_starts.begin(), known, position) - m_starts.begin()) - 1;
    }
    *start = startOf(chunk);
    return chunk;
}

QString ChunkedText::mid(qsizetype position, qsizetype length)
{
    position = std::clamp<qsizetype>(position, 0, m_size);
    length = std::clamp<qsizetype>(length, 0, m_size - position);
    QString out;
    if (length == 0)
        return out;
    out.reserve(length);
    qsizetype start = 0;
    for (qsizetype chunk = chunkAt(position, &start); out.size() < length; ++chunk) {
        const QString &text = m_chunks[chunk];
        const qsizetype from = position + out.size() - start;
        out += QStringView(text).sliced(from, std::min(text.size() - from, length - out.size()));
        start += text.size();
    }
    return out;
}

void ChunkedText::forgetStartsFrom(qsizetype chunk)
{
    m_starts.resize(size_t(m_chunks.size()));
    m_knownStarts = std::clamp<qsizetype>(chunk, 0, std::min(m_knownStarts, m_chunks.size()));
}

void ChunkedText::replace(qsizetype position, qsizetype removed, QStringView added)
{
    position = std::clamp<qsizetype>(position, 0, m_size);
    removed = std::clamp<qsizetype>(removed, 0, m_size - position);
    if (removed == 0 && added.isEmpty())
        return;
    if (m_chunks.isEmpty()) {
        assign(added);
        return;
    }
    qsizetype firstStart = 0;
    const qsizetype first = chunkAt(position, &firstStart);
    qsizetype lastStart = firstStart;
    const qsizetype last = removed == 0 ? first : chunkAt(position + removed - 1, &lastStart);
    const qsizetype from = position - firstStart;
    if (first == last) {
        m_chunks[first].replace(from, removed, added.data(), added.size());
    } else {
        // The start of the first chunk, what is added, the rest of the last.
        const qsizetype rest = position + removed - lastStart;
        QString merged;
        merged.reserve(from + added.size() + m_chunks[last].size() - rest);
        merged += QStringView(m_chunks[first]).first(from);
        merged += added;
        merged += QStringView(m_chunks[last]).sliced(rest);
        m_chunks[first] = std::move(merged);
        m_chunks.remove(first + 1, last - first);
    }
    m_size += added.size() - removed;
    forgetStartsFrom(first + 1);
    rebalance(first);
}

void ChunkedText::rebalance(qsizetype chunk)
{
    const qsizetype size = m_chunks[chunk].size();
    if (size > 2 * kChunkSize) {
        const QString whole = std::move(m_chunks[chunk]);
        Chunks pieces;
        for (qsizetype at = 0; at < whole.size(); at += kChunkSize)
            pieces.append(whole.sliced(at, std::min(kChunkSize, whole.size() - at)));
        m_chunks.remove(chunk);
        m_chunks.insert(chunk, pieces.size(), QString());
        std::move(pieces.begin(), pieces.end(), m_chunks.begin() + chunk);
    } else if (size < kChunkSize / 4 && m_chunks.size() > 1) {
        // Joined to a neighbour: with the next one, or the one before at the end.
        const qsizetype left = chunk + 1 < m_chunks.size() ? chunk : chunk - 1;
        if (m_chunks[left].size() + m_chunks[left + 1].size() > 2 * kChunkSize)
            return;
        m_chunks[left] += m_chunks[left + 1];
        m_chunks.remove(left + 1);
        if (m_chunks[left].isEmpty())
            m_chunks.remove(left);
        forgetStartsFrom(left);
        return;
    } else if (size == 0) {
        m_chunks.remove(chunk);
    }
    forgetStartsFrom(chunk);
}
