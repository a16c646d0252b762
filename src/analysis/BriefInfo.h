#pragma once

#include <QString>
#include <QStringView>

// The brief information of a quest report: the player-visible text of the first
// location, and of the location its first goto leads to. Matching ignores case.
namespace BriefInfo {

// The block from the first occurrence of `StartText` to the first occurrence of
// `EndText` at or after it, both included, with every run of line breaks (CR LF)
// reduced to one; "" when either is missing.
QString findLabels(QStringView info, QStringView StartText, QStringView EndText);

// `info` without the lines whose text, spaces (U+0020) trimmed, begins with
// `StartText`. A removed line takes the CR LF before it along; a removed first
// line leaves the CR LF behind it.
QString ClearInfo(QStringView info, QStringView StartText);

// The first location that `StartLink` opens, up to its end line; when it jumps
// with goto, that location without its goto lines followed by the goto's target
// location. "" when a location, its end or the target is missing.
QString findLinks(QStringView text, QStringView StartLink);

// `first` (a location block as findLabels gives it) when it has no goto or a
// goto without a target; else `first` without its goto lines followed by the
// target's block in `text`, or "" when there is none.
QString followFirstGoto(const QString &first, QStringView text);

// The brief information of a quest (CR LF line ends), read as if a line break
// stood before its first line: findLinks for the first label line, cleaned of
// command lines and print words; "Информация не обнаружена" when nothing is left.
QString brief(QStringView quest);

} // namespace BriefInfo
