#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

// Types printable `text` into a widget one key at a time, as a keyboard would:
// each key carries its character and the key code the window system gives it
// (a letter's capital), Cyrillic included (QTest::keyClicks takes ASCII only).
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(
            QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}
