#include "playtest/ExploreFindings.h"

#include "playtest/ExploreOutput.h"

#include <QHash>

namespace ExploreFindings {

QList<Verdict> judge(const QList<CheckFinding> &findings, const Explore::Report &report)
{
    QHash<int, bool> reachedAt; // by the label's line
    for (const Explore::Label &label : report.labels)
        reachedAt.insert(label.line, label.reached);
    QList<Verdict> verdicts;
    verdicts.reserve(findings.size());
    for (const CheckFinding &finding : findings) {
        Verdict verdict = Verdict::Untouched;
        const auto it = reachedAt.constFind(finding.line);
        if (finding.kind == QLatin1String("unreachable-location") && it != reachedAt.constEnd()) {
            if (*it)
                verdict = Verdict::Contradicted;
            else if (report.complete)
                verdict = Verdict::Proved;
        }
        verdicts.append(verdict);
    }
    return verdicts;
}

QList<CheckFinding> apply(const QList<CheckFinding> &findings, const Explore::Report &report)
{
    const QList<Verdict> verdicts = judge(findings, report);
    QList<CheckFinding> out;
    for (qsizetype i = 0; i < findings.size(); ++i) {
        if (verdicts[i] == Verdict::Contradicted)
            continue;
        CheckFinding finding = findings[i];
        if (verdicts[i] == Verdict::Proved)
            finding.message += QStringLiteral(" (%1)").arg(ExploreOutput::provedText(report));
        out.append(std::move(finding));
    }
    return out;
}

} // namespace ExploreFindings
