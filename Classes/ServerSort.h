#pragma once

#include "Foundation/SortDescriptor.h"

#include <string>
#include <vector>

inline constexpr int kSortName = 0;
inline constexpr int kSortSize = 1;
inline constexpr int kSortProgress = 2;
inline constexpr int kSortAddedDate = 3;
inline constexpr int kSortRatio = 4;

inline constexpr int kSortAscending = 0;
inline constexpr int kSortDescending = 1;

// By which torrent property and in which direction the torrent list is ordered, with the labels
// that the sort sheet shows. A new value has sort and direction 0, empty texts and the ascending
// flag off until setSort and setSortDirection.
class ServerSort final {
public:
    ServerSort() = default;
    ServerSort(const ServerSort&) = delete;
    ServerSort& operator=(const ServerSort&) = delete;

    // "Name", "Size", "Progress", "Added date", "Ratio" for 0-4; the empty text otherwise.
    static std::string sortLabelText(int sort);

    int sort() const { return m_sort; }
    // Sets the label; sorts 0-4 also set the key, any other keeps the one it had.
    void setSort(int sort);
    int sortDirection() const { return m_sortDirection; }
    // Directions 0 and 1 also set the label and the ascending flag; any other keeps them.
    void setSortDirection(int sortDirection);

    const std::string& sortLabel() const { return m_sortLabel; }
    void setSortLabel(std::string label) { m_sortLabel = std::move(label); }
    const std::string& sortDirectionLabel() const { return m_sortDirectionLabel; }
    void setSortDirectionLabel(std::string label) { m_sortDirectionLabel = std::move(label); }
    // The TorrentInfo field the torrents are ordered by.
    const std::string& sortDescriptorKey() const { return m_sortDescriptorKey; }
    void setSortDescriptorKey(std::string key) { m_sortDescriptorKey = std::move(key); }
    bool sortDescriptorAscending() const { return m_sortDescriptorAscending; }
    void setSortDescriptorAscending(bool ascending) { m_sortDescriptorAscending = ascending; }

    // One descriptor on the key in the flag's direction: names compared case-insensitively,
    // every other key by numeric value. A new list on each call.
    std::vector<Foundation::SortDescriptor> sortDescriptors() const;

    // Equal sorts; the direction, the texts and the flag do not count.
    bool isEqual(const ServerSort& other) const { return m_sort == other.m_sort; }

private:
    int m_sort = 0;
    int m_sortDirection = 0;
    std::string m_sortLabel;
    std::string m_sortDirectionLabel;
    std::string m_sortDescriptorKey;
    bool m_sortDescriptorAscending = false;
};
