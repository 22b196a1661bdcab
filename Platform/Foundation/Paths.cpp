#include "Foundation/Paths.h"

#include <QDir>
#include <QStandardPaths>

namespace Foundation::Paths {

std::string documentsDirectory()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return folder.toStdString();
}

} // namespace Foundation::Paths
