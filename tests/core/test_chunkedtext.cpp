// ChunkedText against a plain string under random replacements of every size,
// and snapshots that later changes leave alone.
#include "core/ChunkedText.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A run of `size` letters that says where it came from.
QString filler(QRandomGenerator &rng, qsizetype size)
{
    QString text(size, Qt::Uninitialized);
    const QChar first(u'а' + char16_t(rng.bounded(32)));
    for (qsizetype i = 0; i < size; ++i)
        text[i]
            = i % 97 == 0 ? QChar::ParagraphSeparator : QChar(char16_t(first.unicode() + i % 7));
    return text;
}

// Chunks are never empty and never over twice the chunk size, and they add up.
void expectWellFormed(const ChunkedText &text)
{
    qsizetype total = 0;
    for (const QString &chunk : text.chunks()) {
        ASSERT_GT(chunk.size(), 0);
        ASSERT_LE(chunk.size(), 2 * ChunkedText::kChunkSize);
        total += chunk.size();
    }
    ASSERT_EQ(total, text.size());
}

} // namespace

TEST(ChunkedTextTest, FollowsAStringUnderRandomReplacements)
{
    QRandomGenerator rng(777);
    // Sizes of what is removed and added: single keys, lines, pastes that
    // span chunks, and now and then most of the text.
    const qsizetype sizes[] = {0, 1, 2, 40, 3000, ChunkedText::kChunkSize + 5, 70000};
    QString plain = filler(rng, 5 * ChunkedText::kChunkSize + 123);
    ChunkedText text;
    text.assign(plain);
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(step);
        // Edits gather in places, as typing does, and jump now and then.
        const qsizetype at = rng.bounded(4) == 0 ? rng.bounded(int(plain.size()) + 1)
                                                 : plain.size() / 3 + rng.bounded(-50, 50);
        const qsizetype removed = sizes[rng.bounded(int(std::size(sizes)))] / (1 + rng.bounded(3));
        const QString added = filler(rng, sizes[rng.bounded(int(std::size(sizes)))] / 2);
        const qsizetype from = std::clamp<qsizetype>(at, 0, plain.size());
        plain.replace(from, std::min(removed, plain.size() - from), added);
        text.replace(at, removed, added);
        ASSERT_EQ(text.size(), plain.size());
        ASSERT_NO_FATAL_FAILURE(expectWellFormed(text));
        if (step % 20 == 0 || plain.size() < 2 * ChunkedText::kChunkSize) {
            ASSERT_EQ(text.toString(), plain);
        }
    }
    ASSERT_EQ(text.toString(), plain);
}

TEST(ChunkedTextTest, ASnapshotKeepsItsTextWhileTheTextChanges)
{
    QRandomGenerator rng(5);
    const QString original = filler(rng, 3 * ChunkedText::kChunkSize);
    ChunkedText text;
    text.assign(original);
    const ChunkedText::Chunks snapshot = text.chunks();
    text.replace(10, 5, u"новое"_s);
    text.replace(ChunkedText::kChunkSize - 3, ChunkedText::kChunkSize, u"поперёк"_s);
    text.replace(0, text.size(), QString());
    EXPECT_EQ(text.size(), 0);
    EXPECT_TRUE(text.chunks().isEmpty());
    EXPECT_EQ(ChunkedText::joined(snapshot), original);
    // Clamped at both ends; an empty text takes what is added.
    text.replace(-5, 3, u"ab"_s);
    text.replace(99, 0, u"c"_s);
    EXPECT_EQ(text.toString(), u"abc"_s);
}
