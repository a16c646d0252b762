/*
 * Each override appends one plain string to a shared list and does nothing else, so a test can
 * compare the requests and their order with a single QStringList.
 */
#pragma once

#include "insert/InsertionHost.h"

#include <QStringList>

// An InsertionHost that notes what it was asked to do, in order.
struct RecordingHost : InsertionHost
{
    QStringList calls;

    void refreshLabelPanel() override { calls.append(QStringLiteral("labels")); }
    void refreshInventoryPanelIfShown() override { calls.append(QStringLiteral("inventory")); }
    void setInventoryRefreshPending() override { calls.append(QStringLiteral("b_INV")); }
    void showStatus(const QString &text) override
    {
        calls.append(QStringLiteral("status ") + text);
    }
    void showInformation(const QString &caption, const QString &text) override
    {
        // A caption "A" with the text "B" is noted as "info A|B".
        calls.append(QStringLiteral("info ") + caption + QLatin1Char('|') + text);
    }
};
