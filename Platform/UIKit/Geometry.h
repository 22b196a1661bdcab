#pragma once

#include <compare>
#include <cstddef>
#include <vector>

namespace UIKit {

// Positions and sizes in points; one point is one device-independent pixel. The origin is the
// top-left corner and y grows downwards.
struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double width, double height)
        : origin { x, y }
        , size { width, height }
    {
    }
    Rect(Point origin, Size size)
        : origin(origin)
        , size(size)
    {
    }

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    // The right and bottom edges are outside, as on the platform.
    bool contains(Point point) const
    {
        return point.x >= origin.x && point.x < maxX() && point.y >= origin.y && point.y < maxY();
    }
    bool intersects(const Rect& other) const
    {
        return !isEmpty() && !other.isEmpty() && other.origin.x < maxX() && origin.x < other.maxX()
            && other.origin.y < maxY() && origin.y < other.maxY();
    }
    Rect offsetBy(double dx, double dy) const
    {
        return { origin.x + dx, origin.y + dy, size.width, size.height };
    }
    Rect insetBy(double dx, double dy) const
    {
        return { origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy };
    }
    bool operator==(const Rect&) const = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

// A stretch of text: `location` and `length` count bytes of its UTF-8 form.
struct Range {
    std::size_t location = 0;
    std::size_t length = 0;
    bool operator==(const Range&) const = default;
};

// A table position: section and row, or an empty path (length 0) that names no row.
class IndexPath final {
public:
    IndexPath() = default;
    static IndexPath indexPathForRow(int row, int section) { return IndexPath(section, row); }

    int section() const { return m_indexes.empty() ? 0 : m_indexes[0]; }
    int row() const { return m_indexes.size() < 2 ? 0 : m_indexes[1]; }
    std::size_t length() const { return m_indexes.size(); }

    auto operator<=>(const IndexPath&) const = default;

private:
    IndexPath(int section, int row)
        : m_indexes { section, row }
    {
    }

    std::vector<int> m_indexes;
};

} // namespace UIKit
