/*
 * Wraps file access in calls that report failure through their return value. Writing first
 * resolves a link, then fills and syncs a locked temporary beside the target and renames it over
 * the target; the lock on that temporary keeps concurrent writers of one target apart. Copying is
 * a whole read followed by such a write, so the contents are held in memory in between. The two
 * path helpers at the end work on text alone and leave the disk untouched.
 */
#include "Foundation/FileManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Foundation::FileManager {

namespace {

QString qtPath(const std::string& path)
{
    return QString::fromStdString(path);
}

// The file a link leads to, so that the link stays a link; the path itself otherwise.
std::string writtenPath(const std::string& path)
{
    struct stat status { };
    // lstat looks at the link itself, where stat would follow it. A link that leads nowhere cannot
    // be resolved, so its own path comes back and the later rename takes the link's place.
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The temporary file, opened and locked by this process alone. Another writer may hold the same
// name: the lock waits for it, and a file it has meanwhile renamed into place is not written.
int openTemporary(const std::string& temporary, mode_t mode)
{
    for (;;) {
        const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, mode);
        if (descriptor < 0)
            return -1;
        struct stat opened { };
        if (flock(descriptor, LOCK_EX) != 0 || fstat(descriptor, &opened) != 0) {
            close(descriptor);
            return -1;
        }
        // The lock belongs to the opened file, not to its name, so after the wait the name is
        // looked up again and device and inode are compared.
        struct stat named { };
        const bool stillNamed = stat(temporary.c_str(), &named) == 0;
        if (stillNamed && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
            return descriptor;
        // Renamed into place by the writer that held the lock, and perhaps made anew since.
        const bool movedOn = stillNamed || errno == ENOENT;
        // errno is read before this, since close may change it. The next round opens whatever has
        // the name by then, or creates it.
        close(descriptor);
        if (!movedOn)
            return -1;
    }
}

bool writeAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A short write is no failure: when 4 of 10 bytes are taken, the next round offers the
        // other 6. Zero counts as failure, or the loop might never end.
        if (written <= 0)
            return false;
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}

// The rename itself on disk too.
void syncFolderOf(const std::string& path)
{
    // "a/b" syncs "a", "/b" syncs "/" and a bare "b" syncs the current folder.
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
        : slash == 0                                      ? "/"
                                                          : path.substr(0, slash);
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
}

} // namespace

bool fileExists(const std::string& path)
{
    return QFileInfo::exists(qtPath(path));
}

bool isDirectory(const std::string& path)
{
    return QFileInfo(qtPath(path)).isDir();
}

std::optional<std::string> readFile(const std::string& path)
{
    QFile file(qtPath(path));
    if (QFileInfo(file).isDir() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray contents = file.readAll();
    // readAll returns whatever it got before an error, so only this check tells a partial read
    // from a complete one.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return contents.toStdString();
}

bool writeFileAtomically(const std::string& path, std::string_view bytes)
{
    const std::string target = writtenPath(path);
    if (isDirectory(target))
        return false;
    struct stat existing { };
    const bool replaces = stat(target.c_str(), &existing) == 0;
    const std::string temporary = target + ".saving";
    // The mode matters only when open creates the file, and the umask still cuts it; fchmod below
    // therefore sets the old file's permissions exactly.
    const int descriptor = openTemporary(temporary, replaces ? existing.st_mode & 07777 : 0666);
    if (descriptor < 0)
        return false;
    // A file left by a killed writer may be longer than this one.
    const bool written = ftruncate(descriptor, 0) == 0
        && (!replaces || fchmod(descriptor, existing.st_mode & 07777) == 0)
        && writeAll(descriptor, bytes) && fsync(descriptor) == 0
        && rename(temporary.c_str(), target.c_str()) == 0;
    if (written)
        syncFolderOf(target);
    else
        unlink(temporary.c_str());
    // Closing releases the lock, so it comes after the rename or unlink: a waiting writer then
    // sees that the name has moved on and tries again.
    close(descriptor);
    return written;
}

bool copyFile(const std::string& from, const std::string& to)
{
    const auto contents = readFile(from);
    return contents && writeFileAtomically(to, *contents);
}

bool moveFile(const std::string& from, const std::string& to)
{
    return !fileExists(to) && QDir().rename(qtPath(from), qtPath(to));
}

std::string appendingPathComponent(std::string_view path, std::string_view component)
{
    // "a" or "a/" with "/b" gives "a/b". An empty component adds no slash.
    if (component.starts_with('/'))
        component.remove_prefix(1);
    std::string result(path);
    if (component.empty())
        return result;
    if (!result.empty() && result.back() != '/')
        result.push_back('/');
    result.append(component);
    return result;
}

std::string lastPathComponent(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    // "/a/b/" gives "b", and "/" stays "/" because the loop above keeps the last character.
    return std::string(
        slash == std::string_view::npos || path.size() == 1 ? path : path.substr(slash + 1));
}

} // namespace Foundation::FileManager
