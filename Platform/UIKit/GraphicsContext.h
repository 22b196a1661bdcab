#pragma once

#include "UIKit/Color.h"
#include "UIKit/Font.h"
#include "UIKit/Geometry.h"
#include "UIKit/TextAlignment.h"

#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPainterPath;

namespace UIKit {

class Image;

// Drawing for views that draw themselves, in the view's coordinates (points). A path is built
// with the path calls, then filled, stroked or made the clip; filling or stroking ends it.
class GraphicsContext final {
public:
    enum Corner : unsigned { TopLeft = 1, TopRight = 2, BottomLeft = 4, BottomRight = 8, AllCorners = 15 };
    enum class BlendMode { Normal, SourceIn, SourceAtop, Multiply };

    // Platform use: draws with `painter`.
    explicit GraphicsContext(QPainter& painter);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    void saveState();
    void restoreState();
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void setAlpha(double alpha);
    void setBlendMode(BlendMode mode);
    void setFillColor(const Color& color) { m_fill = color; }
    void setStrokeColor(const Color& color) { m_stroke = color; }
    void setLineWidth(double width) { m_lineWidth = width; }
    // Everything filled or written after this casts a sharp shadow; a clear colour turns it off.
    void setShadow(Size offset, const Color& color);
    void clipToRect(const Rect& rect);

    void fillRect(const Rect& rect) { fillRectWithColor(rect, m_fill); }
    void fillRectWithColor(const Rect& rect, const Color& color);
    void strokeRect(const Rect& rect);

    void beginPath();
    void moveToPoint(Point point);
    void addLineToPoint(Point point);
    void addRect(const Rect& rect);
    void addEllipseInRect(const Rect& rect);
    // A rectangle whose corners named by `corners` are rounded with `radius`.
    void addRoundedRect(const Rect& rect, double radius, unsigned corners = AllCorners);
    void closePath();
    void fillPath();
    void strokePath();
    void clipToPath();

    // A linear gradient through `colors` at `locations` (0 to 1) from `start` to `end`, filling the
    // current clip.
    void drawLinearGradient(const std::vector<Color>& colors, const std::vector<double>& locations, Point start, Point end);
    // A radial gradient from `center` (location 0) to `radius` (location 1), outside it clear.
    void drawRadialGradient(const std::vector<Color>& colors, const std::vector<double>& locations, Point center, double radius);
    void drawImage(const Image& image, const Rect& rect);
    // One or more lines of text inside `rect`, cut with an ellipsis when it does not fit;
    // `lines` 0 means as many as fit. Vertically centred.
    void drawText(const std::string& text, const Rect& rect, const Font& font, const Color& color,
        TextAlignment alignment = TextAlignment::Left, int lines = 1);
    // One line of text whose line in `font` has its top-left corner at `point`, over `width`:
    // the font is made smaller, down to `minimumFontSize` at the least, until the text fits, and
    // what still does not fit is cut at the end with an ellipsis. A smaller font keeps the
    // baseline of `font`. Drawn in the fill colour. Answers the font size used.
    double drawTextAtPoint(const std::string& text, Point point, double width, const Font& font,
        double minimumFontSize);

    // Platform use.
    QPainter& painter() { return m_painter; }

private:

    QPainter& m_painter;
    std::unique_ptr<QPainterPath> m_path;
    Color m_fill = Color::blackColor();
    Color m_stroke = Color::blackColor();
    double m_lineWidth = 1;
    Size m_shadowOffset;
    Color m_shadowColor;
    struct State {
        Color fill, stroke, shadowColor;
        double lineWidth;
        Size shadowOffset;
    };
    std::vector<State> m_states;
};

} // namespace UIKit
