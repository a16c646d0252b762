#include "playtest/WalkSuite.h"

#include "playtest/WalkFiles.h"

#include <vector>

namespace WalkSuite {

QList<WalkOutcome> run(const QString &questText,
                       const QStringList &walkPaths,
                       UrqEngine::Options options,
                       QMap<int, quint64> *lineWalks)
{
    const QuestScript script = QuestScript::load(questText);
    const size_t lines = size_t(script.lineCount());
    std::vector<quint32> counts;
    std::vector<quint64> walks(lineWalks ? lines : 0, 0);
    QList<WalkOutcome> outcomes;
    for (const QString &path : walkPaths) {
        WalkOutcome outcome{path, {}};
        Walkthrough::Error error;
        const std::optional<Walkthrough> walk = WalkFiles::read(path, &error);
        if (walk) {
            counts.assign(walks.size(), 0);
            outcome.result
                = WalkRunner::run(script, *walk, options, lineWalks ? counts.data() : nullptr);
            for (size_t i = 0; i < walks.size(); ++i)
                walks[i] += counts[i] > 0 ? 1 : 0;
        } else {
            outcome.result.status = WalkResult::Status::Unreadable;
            outcome.result.line = error.line;
            outcome.result.message = error.message;
        }
        outcomes.append(outcome);
    }
    if (lineWalks) {
        lineWalks->clear();
        for (size_t i = 0; i < walks.size(); ++i) {
            if (script.holdsCommands(int(i)))
                lineWalks->insert(script.sourceLine(int(i)), walks[i]);
        }
    }
    return outcomes;
}

} // namespace WalkSuite
