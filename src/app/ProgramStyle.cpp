/*
 * Replaces one standard icon, the tool bar extension arrow, with a drawn one and passes every
 * other request to the base style. The icon's engine supplies paint(), and the base class's
 * pixmap() calls it to fill a transparent picture of the size asked. Colours are read from the
 * application palette at each painting.
 */
#include "app/ProgramStyle.h"

#include "app/PaintedIcon.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// Two arrowheads pointing on: "more to the right".
class MoreArrowsEngine : public PaintedIconEngine
{
public:
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette::ColorGroup group
            = mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
        // A 20 by 20 rect gives x 4 to 16 and y 5 to 15, so the tips fall at x 10 and 16.
        const QRectF box = QRectF(rect).adjusted(
            rect.width() * 0.2, rect.height() * 0.25, -rect.width() * 0.2, -rect.height() * 0.25);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(QGuiApplication::palette().color(group, QPalette::ButtonText),
                             std::max(1.0, rect.width() / 10.0)));
        for (const qreal left : {box.left(), box.center().x()}) {
            const QPointF head[3] = {{left, box.top()},
                                     {left + box.width() / 2, box.center().y()},
                                     {left, box.bottom()}};
            painter->drawPolyline(head, 3);
        }
        painter->restore();
    }
    // The engine has no state, so a new one is a full copy.
    QIconEngine *clone() const override { return new MoreArrowsEngine; }
};

} // namespace

QIcon ProgramStyle::standardIcon(StandardPixmap icon,
                                 const QStyleOption *option,
                                 const QWidget *widget) const
{
    if (icon == SP_ToolBarHorizontalExtensionButton)
        return QIcon(new MoreArrowsEngine);
    return QProxyStyle::standardIcon(icon, option, widget);
}
