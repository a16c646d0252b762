#include "player/PlayerBrowser.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextDocument>

namespace {
constexpr qint64 kMaxPictureBytes = 32 * 1024 * 1024;
}

PlayerBrowser::PlayerBrowser(QWidget *parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QVariant PlayerBrowser::loadResource(int type, const QUrl &name)
{
    if (type != QTextDocument::ImageResource)
        return QVariant();
    const auto path = m_folder.resolve(name.toString());
    if (!path || QFileInfo(*path).size() > kMaxPictureBytes)
        return QVariant();
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return QVariant();
    const QImage image = QImage::fromData(file.readAll());
    if (image.isNull())
        return QVariant();
    return image;
}
