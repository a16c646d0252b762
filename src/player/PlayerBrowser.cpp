#include "player/PlayerBrowser.h"

#include <QImage>
#include <QTextDocument>
#include <QUrl>

namespace {
constexpr qint64 kMaxPictureBytes = 32 * 1024 * 1024;

// What stands in for a refused picture: one transparent pixel. It must be a real
// image: for an invalid value the text document reads the name itself, and for
// a null image its image handler does.
QImage refusedPicture()
{
    QImage image(1, 1, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// The picture written into a "data:" URL itself; nothing is read for it.
std::optional<QByteArray> dataUrlBytes(const QUrl &url)
{
    const QByteArray encoded = url.toEncoded();
    const qsizetype comma = encoded.indexOf(',');
    if (comma < 0 || encoded.size() > kMaxPictureBytes)
        return std::nullopt;
    const QByteArray payload = QByteArray::fromPercentEncoding(encoded.mid(comma + 1));
    if (encoded.left(comma).endsWith(";base64"))
        return QByteArray::fromBase64(payload);
    return payload;
}
} // namespace

PlayerBrowser::PlayerBrowser(QWidget *parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QVariant PlayerBrowser::loadResource(int type, const QUrl &name)
{
    // Only pictures are ever read; a style sheet or page the quest names comes
    // back empty (still a value, so nothing reads it in our place).
    if (type != QTextDocument::ImageResource)
        return QByteArray();
    const std::optional<QByteArray> bytes = name.scheme() == QLatin1String("data")
                                                ? dataUrlBytes(name)
                                                : m_folder.read(name.toString(), kMaxPictureBytes);
    if (bytes) {
        const QImage image = QImage::fromData(*bytes);
        if (!image.isNull())
            return image;
    }
    return refusedPicture();
}
