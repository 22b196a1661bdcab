#include "Foundation/Bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Foundation::Bundle {

Value infoValue(std::string_view key)
{
    if (key == "CFBundleShortVersionString" || key == "CFBundleVersion")
        return Value(SWARMLYTE_VERSION);
    if (key == "CFBundleName" || key == "CFBundleDisplayName")
        return Value("Swarmlyte");
    return {};
}

std::string resourcePath()
{
    // An installed application keeps its resources beside it; a build uses the source tree's.
    const QString installed
        = QDir(QCoreApplication::applicationDirPath()).filePath("../share/swarmlyte");
    if (QCoreApplication::instance() && QFileInfo(installed).isDir())
        return QDir::cleanPath(installed).toStdString();
    return SWARMLYTE_RESOURCES_DIR;
}

} // namespace Foundation::Bundle
