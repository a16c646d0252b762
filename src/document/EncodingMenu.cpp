#include "document/EncodingMenu.h"

#include "document/QuestDocument.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace {
QAction *entry(QMenu *menu, QActionGroup *group, const char *name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setCheckable(true);
    group->addAction(action);
    return action;
}
} // namespace

EncodingMenu::EncodingMenu(QuestDocument &document, QMenu *view)
    : QObject(view)
    , m_document(document)
{
    QMenu *menu = view->addMenu(QStringLiteral("Кодировка"));
    menu->setObjectName(QStringLiteral("mEncoding"));
    auto *group = new QActionGroup(menu);
    // A UTF-16 quest checks neither entry.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    m_cp1251 = entry(menu, group, "mEncodingCp1251", QStringLiteral("Windows-1251"));
    m_utf8 = entry(menu, group, "mEncodingUtf8", QStringLiteral("UTF-8"));

    // A click on the checked entry must not take its mark away.
    connect(m_cp1251, &QAction::triggered, this, [this] {
        m_document.setEncoding(TextEncoding(TextEncoding::Cp1251));
        showEncoding();
    });
    connect(m_utf8, &QAction::triggered, this, [this] {
        // A UTF-8 quest keeps its byte-order mark or its lack of one; another
        // one becomes UTF-8 without a mark, as most UTF-8 quests are.
        if (m_document.encoding().kind() != TextEncoding::Utf8)
            m_document.setEncoding(TextEncoding(TextEncoding::Utf8));
        showEncoding();
    });
    connect(&m_document, &QuestDocument::encodingChanged, this, &EncodingMenu::showEncoding);
    showEncoding();
}

void EncodingMenu::showEncoding()
{
    const TextEncoding::Kind kind = m_document.encoding().kind();
    m_cp1251->setChecked(kind == TextEncoding::Cp1251);
    m_utf8->setChecked(kind == TextEncoding::Utf8);
}
