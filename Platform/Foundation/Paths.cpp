#include "Foundation/Paths.h"

#include <QDir>
#include <QStandardPaths>

namespace Foundation::Paths {

std::string documentsDirectory()
{
    // Named here rather than by the application object, which tests and tools name otherwise.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Swarmlyte");
    QDir().mkpath(folder);
    return folder.toStdString();
}

} // namespace Foundation::Paths
