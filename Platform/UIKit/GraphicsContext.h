#pragma once

#include "UIKit/AffineTransform.h"
#include "UIKit/Color.h"
#include "UIKit/Font.h"
#include "UIKit/Geometry.h"
#include "UIKit/TextAlignment.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

class QPainter;
class QPainterPath;
class QTransform;

namespace UIKit {

class Image;

// Drawing for views that draw themselves, in the view's coordinates (points). A path is built
// with the path calls, then filled, stroked or made the clip; filling or stroking ends it.
class GraphicsContext final {
public:
    enum Corner : unsigned {
        TopLeft = 1,
        TopRight = 2,
        BottomLeft = 4,
        BottomRight = 8,
        AllCorners = 15
    };
    enum class BlendMode { Normal, SourceIn, SourceAtop, Multiply };
    // Fill paints glyphs in the fill colour, with the shadow; Invisible only moves the text
    // position; Clip narrows the clip to their outlines.
    enum class TextDrawingMode { Fill, Invisible, Clip };
    // Whether a linear gradient also paints before its start and after its end, in its end colours.
    enum GradientDrawing : unsigned { DrawsBeforeStart = 1, DrawsAfterEnd = 2 };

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
    // current clip; `drawing` 0 paints only the band between the two ends.
    void drawLinearGradient(const std::vector<Color>& colors, const std::vector<double>& locations,
        Point start, Point end, unsigned drawing = DrawsBeforeStart | DrawsAfterEnd);
    // A radial gradient from `center` (location 0) to `radius` (location 1), outside it clear.
    void drawRadialGradient(const std::vector<Color>& colors, const std::vector<double>& locations,
        Point center, double radius);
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

    // Glyph runs, as the platform shows them. The font and the text drawing mode belong to the
    // saved state; the text matrix does not. Text space has y pointing up, as on the platform, so
    // in a view's top-down coordinates glyphs stand upright under a text matrix of scale (1, -1).
    void selectFont(const std::string& name, double size);
    void setTextDrawingMode(TextDrawingMode mode) { m_textDrawingMode = mode; }
    // Maps text space to the view's coordinates; its translation is the text position.
    const AffineTransform& textMatrix() const { return m_textMatrix; }
    void setTextMatrix(const AffineTransform& matrix) { m_textMatrix = matrix; }
    Point textPosition() const { return { m_textMatrix.tx, m_textMatrix.ty }; }
    // Shows `glyphs` of the selected font with the text position at `point` (the start of the
    // baseline), and leaves the text position after the advance of the last one.
    void showGlyphsAtPoint(Point point, std::span<const Glyph> glyphs);
    // The box around the outlines that showGlyphsAtPoint(point, glyphs) would show, in the view's
    // coordinates; drawing nothing.
    Rect boundingRectOfGlyphsAtPoint(Point point, std::span<const Glyph> glyphs);

    // Platform use.
    QPainter& painter() { return m_painter; }

private:
    QTransform textToView(Point point) const;
    void fillWithShadow(const QPainterPath& path, const Color& color);

    QPainter& m_painter;
    std::unique_ptr<QPainterPath> m_path;
    Color m_fill = Color::blackColor();
    Color m_stroke = Color::blackColor();
    double m_lineWidth = 1;
    Size m_shadowOffset;
    Color m_shadowColor;
    Font m_font = Font::systemFontOfSize(12);
    TextDrawingMode m_textDrawingMode = TextDrawingMode::Fill;
    AffineTransform m_textMatrix;
    struct State {
        Color fill, stroke, shadowColor;
        double lineWidth;
        Size shadowOffset;
        Font font;
        TextDrawingMode textDrawingMode;
    };
    std::vector<State> m_states;
};

} // namespace UIKit
