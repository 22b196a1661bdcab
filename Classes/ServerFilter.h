#pragma once

#include <mutex>
#include <string>

inline constexpr int kFilterAll = 0;
inline constexpr int kFilterAllGrouped = 1;
inline constexpr int kFilterDownloading = 2;
inline constexpr int kFilterSeeding = 3;
inline constexpr int kFilterPaused = 4;
inline constexpr int kFilterActive = 5;

// Which torrents the torrent list shows and how it groups them, with the label and the image name
// that the filter sheet shows for it. A new value has type 0 and empty texts until setFilterType.
class ServerFilter final {
public:
    ServerFilter() = default;
    ServerFilter(const ServerFilter&) = delete;
    ServerFilter& operator=(const ServerFilter&) = delete;

    int filterType() const { return m_filterType; }
    // Types 0-5 also set their label and image name; any other type keeps the ones it had.
    void setFilterType(int filterType);
    const std::string& filterLabel() const { return m_filterLabel; }
    void setFilterLabel(std::string label) { m_filterLabel = std::move(label); }
    const std::string& filterImageName() const { return m_filterImageName; }
    void setFilterImageName(std::string name) { m_filterImageName = std::move(name); }

    // Equal types; the texts do not count.
    bool isEqual(const ServerFilter& other) const { return m_filterType == other.m_filterType; }

private:
    // Keeps the type, label and image name changing together.
    std::recursive_mutex m_lock;
    int m_filterType = 0;
    std::string m_filterLabel;
    std::string m_filterImageName;
};
