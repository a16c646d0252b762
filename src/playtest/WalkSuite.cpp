#include "playtest/WalkSuite.h"

#include "playtest/WalkFiles.h"

namespace WalkSuite {

QList<WalkOutcome>
run(const QString &questText, const QStringList &walkPaths, UrqEngine::Options options)
{
    const QuestScript script = QuestScript::load(questText);
    QList<WalkOutcome> outcomes;
    for (const QString &path : walkPaths) {
        WalkOutcome outcome{path, {}};
        Walkthrough::Error error;
        const std::optional<Walkthrough> walk = WalkFiles::read(path, &error);
        if (walk) {
            outcome.result = WalkRunner::run(script, *walk, options);
        } else {
            outcome.result.status = WalkResult::Status::Unreadable;
            outcome.result.line = error.line;
            outcome.result.message = error.message;
        }
        outcomes.append(outcome);
    }
    return outcomes;
}

} // namespace WalkSuite
