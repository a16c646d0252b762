#include "core/SelectionLayers.h"

#include <QPlainTextEdit>

SelectionLayers::SelectionLayers(QPlainTextEdit *edit)
    : QObject(edit)
    , m_edit(edit)
{
    setObjectName(QStringLiteral("selectionLayers"));
}

SelectionLayers &SelectionLayers::of(QPlainTextEdit *edit)
{
    auto *layers = edit->findChild<SelectionLayers *>(QStringLiteral("selectionLayers"),
                                                      Qt::FindDirectChildrenOnly);
    return layers ? *layers : *new SelectionLayers(edit);
}

void SelectionLayers::set(Layer layer, QList<QTextEdit::ExtraSelection> selections)
{
    m_layers.at(layer) = std::move(selections);
    QList<QTextEdit::ExtraSelection> all;
    for (const QList<QTextEdit::ExtraSelection> &each : m_layers)
        all += each;
    m_edit->setExtraSelections(all);
}
