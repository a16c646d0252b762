#include "urq/UrqDialect.h"

namespace {

struct Named
{
    QLatin1StringView name;
    UrqDialect::Kind kind;
};

constexpr Named kDialects[] = {
    {QLatin1StringView("dosurq"), UrqDialect::Kind::DosUrq},
    {QLatin1StringView("ripurq"), UrqDialect::Kind::RipUrq},
    {QLatin1StringView("urqw"), UrqDialect::Kind::UrqW},
    {QLatin1StringView("akurq"), UrqDialect::Kind::AkUrq},
};

} // namespace

std::optional<UrqDialect> UrqDialect::fromName(QStringView name)
{
    for (const Named &d : kDialects) {
        if (name == d.name)
            return UrqDialect(d.kind);
    }
    return std::nullopt;
}

UrqDialect UrqDialect::assigned(QStringView value)
{
    return fromName(value).value_or(UrqDialect(Kind::UrqW));
}

QStringList UrqDialect::names()
{
    QStringList out;
    for (const Named &d : kDialects)
        out.append(d.name);
    return out;
}

QString UrqDialect::name() const
{
    for (const Named &d : kDialects) {
        if (d.kind == m_kind)
            return d.name;
    }
    return QString();
}

QString UrqDialect::visitCounter(const QString &labelKey) const
{
    return countsInLabelVariable() ? labelKey : QLatin1String("count_") + labelKey;
}
