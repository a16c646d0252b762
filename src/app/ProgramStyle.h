#pragma once

#include <QProxyStyle>

// The program's widget style: the platform's own, with the menu bar's overflow
// arrows drawn here. Qt's are picture files, and reading the first picture
// makes Qt go through every image format plugin it has: milliseconds of each
// start, for a button that shows only in a narrow window.
class ProgramStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icon,
                       const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
