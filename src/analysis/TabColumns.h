#pragma once

#include <QList>
#include <QStringView>

#include <functional>

// Tab stops for a text that opens with a table: lines of a caption, one or more
// tabs and a value, the tabs counted so that the values stand in one column when
// the captions fall between the right tab stops. Widget-free: the caller measures.
namespace TabColumns {

// How wide a piece of text is drawn, in whatever unit the caller lays out in.
using Measure = std::function<qreal(QStringView)>;

// The first tab stops, from the line's start, at which every value of the first
// run of table lines of `text` (lines end at CR LF, LF or CR) stands at the same
// stop, given how wide each caption is drawn: a row with one tab less than the
// most has its caption between the last two of these stops, and so on. Each stop
// stands at its place on a grid of `preferred` where the captions allow, and
// otherwise just past the captions it must clear. Stops beyond these follow
// every `preferred`. Nothing when the text has no table of two lines or more, or
// when its captions cannot be placed so (a caption with fewer tabs narrower than
// one with more).
QList<qreal> alignedTabStops(QStringView text, const Measure &width, qreal preferred);

} // namespace TabColumns
