/*
 * Loads pictures through Qt and keeps each with its pixels per point, so callers can work in
 * points. Named images are looked up in the resources, first at double size on a dense screen, and
 * then through fromFile. There is no cache: each lookup decodes the file again.
 */
#include "UIKit/Image.h"

#include "Foundation/Bundle.h"
#include "Foundation/SystemLog.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace UIKit {

namespace {
QString resourceFile(const std::string& name)
{
    return QString::fromStdString(Foundation::Bundle::resourcePath() + "/" + name);
}

// "Check.png" -> "Check@2x.png"
QString doubleSizeName(const QString& path)
{
    const QFileInfo info(path);
    return info.path() + "/" + info.completeBaseName() + "@2x." + info.suffix();
}
}

Image::Image(const QImage& image, double scale)
    : m_image(std::make_unique<QImage>(image))
    , m_scale(scale)
{
}

Image::~Image() = default;

std::shared_ptr<const Image> Image::named(const std::string& name)
{
    const QString path = resourceFile(name);
    // Without a running GUI application there is no pixel ratio to ask for, and the plain file is
    // used.
    if (qGuiApp && qGuiApp->devicePixelRatio() >= 2) {
        const QImage large(doubleSizeName(path));
        if (!large.isNull())
            return std::make_shared<Image>(large, 2);
    }
    auto image = fromFile(path.toStdString());
    if (!image)
        Foundation::SystemLog::write("Image " + name + " not found in the resources");
    return image;
}

std::shared_ptr<const Image> Image::fromFile(const std::string& path)
{
    const QImage image(QString::fromStdString(path));
    if (image.isNull())
        return nullptr;
    // The scale is 1 whatever the path says, even for an "@2x" file.
    return std::make_shared<Image>(image, 1);
}

Size Image::size() const
{
    // Dividing by a double keeps half points: 41 pixels at scale 2 are 20.5.
    return { m_image->width() / m_scale, m_image->height() / m_scale };
}

std::shared_ptr<const Image> Image::tintedCopy(const Color& color) const
{
    QImage tinted = m_image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&tinted);
    // SourceIn weights the fill by the alpha already there, so a half-transparent pixel takes on
    // half-transparent colour and an empty one stays empty.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), color.toQColor());
    painter.end();
    return std::make_shared<Image>(tinted, m_scale);
}

bool Image::writeToFile(const std::string& path) const
{
    return m_image->save(QString::fromStdString(path));
}

} // namespace UIKit
