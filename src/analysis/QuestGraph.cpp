#include "analysis/QuestGraph.h"

#include "analysis/QuestMap.h"
#include "analysis/QuestOutline.h"

namespace QuestGraph {

QString dot(QStringView text, const QString &name)
{
    const QuestOutline outline(text);
    return QuestMap(outline).dot(name);
}

} // namespace QuestGraph
