#include "document/LineDiff.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace {
constexpr int kContext = 3;
// Beyond this many cells a changed middle is shown as removed and added whole.
constexpr qint64 kMostCells = 16 * 1024 * 1024;

enum class Op : char { Same, Removed, Added };

struct Edit
{
    Op op;
    qsizetype line; // in `before` for Same and Removed, in `after` for Added
};

QStringList linesOf(const QString &text)
{
    if (text.isEmpty())
        return {};
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return unified.split(QLatin1Char('\n'));
}

// The edits that turn a[a0, a1) into b[b0, b1): a longest common subsequence
// where the table fits, else all removed, then all added.
void middleEdits(const QStringList &a,
                 qsizetype a0,
                 qsizetype a1,
                 const QStringList &b,
                 qsizetype b0,
                 qsizetype b1,
                 std::vector<Edit> &out)
{
    const qsizetype n = a1 - a0, m = b1 - b0;
    if (qint64(n + 1) * (m + 1) > kMostCells) {
        for (qsizetype i = a0; i < a1; ++i)
            out.push_back({Op::Removed, i});
        for (qsizetype j = b0; j < b1; ++j)
            out.push_back({Op::Added, j});
        return;
    }
    // lcs[i][j]: the longest common run of a[a0 + i ..) and b[b0 + j ..).
    std::vector<int> lcs(size_t((n + 1) * (m + 1)), 0);
    const auto at = [m](qsizetype i, qsizetype j) {
        return size_t(i * (m + 1) + j);
    };
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            lcs[at(i, j)] = a.at(a0 + i) == b.at(b0 + j)
                                ? lcs[at(i + 1, j + 1)] + 1
                                : std::max(lcs[at(i + 1, j)], lcs[at(i, j + 1)]);
    qsizetype i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a.at(a0 + i) == b.at(b0 + j)) {
            out.push_back({Op::Same, a0 + i});
            ++i, ++j;
        } else if (i < n && (j == m || lcs[at(i + 1, j)] >= lcs[at(i, j + 1)])) {
            // Removed lines come before the lines that replace them.
            out.push_back({Op::Removed, a0 + i++});
        } else {
            out.push_back({Op::Added, b0 + j++});
        }
    }
}
} // namespace

QString lineDiff(const QString &before, const QString &after)
{
    const QStringList a = linesOf(before);
    const QStringList b = linesOf(after);
    qsizetype head = 0;
    while (head < a.size() && head < b.size() && a.at(head) == b.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < a.size() - head && tail < b.size() - head
           && a.at(a.size() - 1 - tail) == b.at(b.size() - 1 - tail))
        ++tail;
    if (head == a.size() && head == b.size())
        return QString();

    std::vector<Edit> edits;
    for (qsizetype i = 0; i < head; ++i)
        edits.push_back({Op::Same, i});
    middleEdits(a, head, a.size() - tail, b, head, b.size() - tail, edits);
    for (qsizetype i = a.size() - tail; i < a.size(); ++i)
        edits.push_back({Op::Same, i});

    // Line numbers in both texts before each edit.
    std::vector<std::pair<qsizetype, qsizetype>> position(edits.size() + 1);
    for (size_t k = 0; k < edits.size(); ++k) {
        position[k + 1] = position[k];
        if (edits[k].op != Op::Added)
            ++position[k + 1].first;
        if (edits[k].op != Op::Removed)
            ++position[k + 1].second;
    }

    QStringList out;
    size_t k = 0;
    while (k < edits.size()) {
        if (edits[k].op == Op::Same) {
            ++k;
            continue;
        }
        // A stretch of changes, joined with the next when fewer than twice the
        // context lies between them.
        size_t start = k >= kContext ? k - kContext : 0;
        while (start < k && edits[start].op != Op::Same)
            ++start;
        size_t end = k;
        for (size_t same = 0; end < edits.size(); ++end) {
            same = edits[end].op == Op::Same ? same + 1 : 0;
            if (same > 2 * kContext)
                break;
        }
        // Leave at most the context after the last change.
        size_t last = end;
        while (last > k && edits[last - 1].op == Op::Same)
            --last;
        end = std::min(edits.size(), last + kContext);
        const auto [a0, b0] = position[start];
        const auto [a1, b1] = position[end];
        out.append(QStringLiteral("@@ -%1,%2 +%3,%4 @@")
                       .arg(a0 + 1)
                       .arg(a1 - a0)
                       .arg(b0 + 1)
                       .arg(b1 - b0));
        for (size_t e = start; e < end; ++e) {
            switch (edits[e].op) {
            case Op::Same:
                out.append(QStringLiteral("  ") + a.at(edits[e].line));
                break;
            case Op::Removed:
                out.append(QStringLiteral("- ") + a.at(edits[e].line));
                break;
            case Op::Added:
                out.append(QStringLiteral("+ ") + b.at(edits[e].line));
                break;
            }
        }
        k = end;
    }
    return out.join(QStringLiteral("\r\n"));
}
