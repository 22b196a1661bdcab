/*
 * Reads and writes text on the Qt clipboard, converting between QString and UTF-8 strings; a
 * QGuiApplication must exist first.
 */
#include "UIKit/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace UIKit {

Pasteboard& Pasteboard::generalPasteboard()
{
    static Pasteboard pasteboard;
    return pasteboard;
}

std::optional<std::string> Pasteboard::string() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Content without text, such as a lone image, counts as none.
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text().toStdString();
}

void Pasteboard::setString(const std::string& text)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

} // namespace UIKit
