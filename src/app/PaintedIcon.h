#pragma once

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

// An icon drawn by paint() at whatever size is asked, on a clear ground.
class PaintedIconEngine : public QIconEngine
{
public:
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap picture(size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        paint(&painter, picture.rect(), mode, state);
        return picture;
    }
};
