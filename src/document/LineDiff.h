#pragma once

#include <QString>

// The differences between two texts line by line, as a reader wants to see
// them: each changed stretch under a header "@@ -first,count +first,count @@",
// its removed lines after "- ", its added lines after "+ ", with up to three
// unchanged lines ("  ") around it. "" when the texts are equal.
QString lineDiff(const QString &before, const QString &after);
