/*
 * Turns drawing calls into calls on a borrowed QPainter. Transform, clip, opacity and blend mode
 * live in the painter, while colours, line width, shadow and font are members applied at each
 * draw, so saving and restoring must move both sides together. The path calls collect in one path,
 * which fillPath, strokePath and clipToPath empty again. Text takes two routes: strings go to the
 * painter as broken or fitted lines, and glyph runs become outlines that the text matrix maps into
 * the view. Lines and outlines come from static caches, whose references last only until a later
 * lookup clears them.
 */
#include "UIKit/GraphicsContext.h"

#include "UIKit/Image.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace UIKit {

namespace {
QRectF toQRect(const Rect& rect)
{
    return QRectF(rect.x(), rect.y(), rect.width(), rect.height());
}

// A pattern tiles by its image's pixels, so the brush is shrunk to points: an image 40 pixels wide
// at scale 2 repeats every 20 points.
QBrush brushFor(const Color& color)
{
    if (!color.isPattern())
        return QBrush(color.toQColor());
    QBrush brush(color.patternImage()->qImage());
    const double scale = color.patternImage()->scale();
    if (scale != 1)
        brush.setTransform(QTransform::fromScale(1 / scale, 1 / scale));
    return brush;
}

// The lines of `text` that fit `width`, at most `maxLines` (0: any number), the last one cut with
// an ellipsis when text is left over.
QStringList wrappedLines(const QString& text, const QFont& font, double width, int maxLines)
{
    QStringList lines;
    const QFontMetricsF metrics(font);
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // A line has no extent until its width is set; only then do textStart and textLength
            // tell which part of the paragraph it took.
            line.setLineWidth(width);
            lines.append(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        if (paragraph.isEmpty())
            lines.append(QString());
    }
    if (maxLines > 0 && lines.size() > maxLines) {
        QString last = lines.mid(maxLines - 1).join(QLatin1Char(' '));
        lines = lines.mid(0, maxLines - 1);
        lines.append(metrics.elidedText(last, Qt::ElideRight, width));
    } else if (maxLines == 1 && !lines.isEmpty()) {
        // Wrapping breaks between words, so even a lone line can be wider than the width when it
        // holds one long word.
        lines[0] = metrics.elidedText(lines[0], Qt::ElideRight, width);
    }
    for (QString& line : lines) {
        // A space left at a break would count in the measured width and push centred and
        // right-aligned lines off.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
    }
    return lines;
}
}

// The painter is held by reference and must outlive the context. The hints are set once here and
// apply to whatever is drawn later.
GraphicsContext::GraphicsContext(QPainter& painter)
    : m_painter(painter)
    , m_path(std::make_unique<QPainterPath>())
{
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
}

GraphicsContext::~GraphicsContext() = default;

// The painter's save covers transform, clip, opacity and composition mode; the pushed State covers
// what this class holds itself. The path being built is in neither, so it carries on across a save
// or restore.
void GraphicsContext::saveState()
{
    m_painter.save();
    m_states.push_back({ m_fill, m_stroke, m_shadowColor, m_lineWidth, m_shadowOffset, m_font,
        m_textDrawingMode });
}

void GraphicsContext::restoreState()
{
    // A restore without a matching save does nothing, which keeps it from popping a state that the
    // painter's owner saved.
    if (m_states.empty())
        return;
    m_painter.restore();
    // This refers into the vector, so the pop has to come after the last read.
    const State& state = m_states.back();
    m_fill = state.fill;
    m_stroke = state.stroke;
    m_shadowColor = state.shadowColor;
    m_lineWidth = state.lineWidth;
    m_shadowOffset = state.shadowOffset;
    m_font = state.font;
    m_textDrawingMode = state.textDrawingMode;
    m_states.pop_back();
}

void GraphicsContext::translate(double dx, double dy)
{
    m_painter.translate(dx, dy);
}
void GraphicsContext::scale(double sx, double sy)
{
    m_painter.scale(sx, sy);
}
// Replaces the painter's opacity rather than multiplying it: 0.5 set twice is still 0.5. Values
// outside 0 to 1 are clamped.
void GraphicsContext::setAlpha(double alpha)
{
    m_painter.setOpacity(std::clamp(alpha, 0.0, 1.0));
}

void GraphicsContext::setBlendMode(BlendMode mode)
{
    switch (mode) {
    case BlendMode::Normal:
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        break;
    case BlendMode::SourceIn:
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        break;
    case BlendMode::SourceAtop:
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        break;
    case BlendMode::Multiply:
        m_painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        break;
    }
}

// Only stored here; the fills and the text calls read it when they draw. Strokes, gradients and
// images do not use it.
void GraphicsContext::setShadow(Size offset, const Color& color)
{
    m_shadowOffset = offset;
    m_shadowColor = color;
}

// Intersecting can only narrow the clip, so the way back to a wider one is restoreState after an
// earlier saveState.
void GraphicsContext::clipToRect(const Rect& rect)
{
    m_painter.setClipRect(toQRect(rect), Qt::IntersectClip);
}

void GraphicsContext::fillRectWithColor(const Rect& rect, const Color& color)
{
    // The shadow goes first so that the rectangle covers it where the two overlap.
    if (!m_shadowColor.isClear())
        m_painter.fillRect(toQRect(rect.offsetBy(m_shadowOffset.width, m_shadowOffset.height)),
            brushFor(m_shadowColor));
    m_painter.fillRect(toQRect(rect), brushFor(color));
}

// Replaces any path being built. A stroke lies half on each side of its path, so the inset keeps
// it inside the rectangle: a line width of 2 runs 1 point in from each edge.
void GraphicsContext::strokeRect(const Rect& rect)
{
    beginPath();
    addRect(rect.insetBy(m_lineWidth / 2, m_lineWidth / 2));
    strokePath();
}

void GraphicsContext::beginPath()
{
    *m_path = QPainterPath();
}
void GraphicsContext::moveToPoint(Point point)
{
    m_path->moveTo(point.x, point.y);
}
void GraphicsContext::addLineToPoint(Point point)
{
    m_path->lineTo(point.x, point.y);
}
void GraphicsContext::addRect(const Rect& rect)
{
    m_path->addRect(toQRect(rect));
}
void GraphicsContext::addEllipseInRect(const Rect& rect)
{
    m_path->addEllipse(toQRect(rect));
}
void GraphicsContext::closePath()
{
    m_path->closeSubpath();
}

// Adds one closed, clockwise subpath, starting at the top left. Qt measures angles
// counterclockwise from three o'clock, hence the sweeps of -90. arcTo first draws a line from the
// current point to the arc's start, which supplies the straight edges.
void GraphicsContext::addRoundedRect(const Rect& rect, double radius, unsigned corners)
{
    // Two corners on one side may not overlap: in a 40 by 20 rectangle a radius of 15 becomes 10.
    radius = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    const double d = 2 * radius;
    const double l = rect.x(), t = rect.y(), r = rect.maxX(), b = rect.maxY();
    QPainterPath& path = *m_path;
    if (corners & TopLeft) {
        path.moveTo(l, t + radius);
        path.arcTo(l, t, d, d, 180, -90);
    } else {
        path.moveTo(l, t);
    }
    if (corners & TopRight)
        path.arcTo(r - d, t, d, d, 90, -90);
    else
        path.lineTo(r, t);
    if (corners & BottomRight)
        path.arcTo(r - d, b - d, d, d, 0, -90);
    else
        path.lineTo(r, b);
    if (corners & BottomLeft)
        path.arcTo(l, b - d, d, d, 270, -90);
    else
        path.lineTo(l, b);
    path.closeSubpath();
}

// Takes the path as an argument so that glyph outlines can be filled without touching the path
// being built.
void GraphicsContext::fillWithShadow(const QPainterPath& path, const Color& color)
{
    if (!m_shadowColor.isClear())
        m_painter.fillPath(
            path.translated(m_shadowOffset.width, m_shadowOffset.height), brushFor(m_shadowColor));
    m_painter.fillPath(path, brushFor(color));
}

void GraphicsContext::fillPath()
{
    fillWithShadow(*m_path, m_fill);
    beginPath();
}

void GraphicsContext::strokePath()
{
    QPen pen(brushFor(m_stroke), m_lineWidth);
    // Mitred joins keep the corners of stroked rectangles sharp; Qt's default would bevel them.
    pen.setJoinStyle(Qt::MiterJoin);
    m_painter.strokePath(*m_path, pen);
    beginPath();
}

void GraphicsContext::clipToPath()
{
    m_painter.setClipPath(*m_path, Qt::IntersectClip);
    beginPath();
}

// Colours and locations are paired by index, and what the longer list has left over is ignored.
void GraphicsContext::drawLinearGradient(const std::vector<Color>& colors,
    const std::vector<double>& locations, Point start, Point end, unsigned drawing)
{
    QLinearGradient gradient(start.x, start.y, end.x, end.y);
    // Qt refuses a stop outside 0 to 1, so locations are clamped rather than lost.
    for (std::size_t i = 0; i < colors.size() && i < locations.size(); ++i)
        gradient.setColorAt(std::clamp(locations[i], 0.0, 1.0), colors[i].toQColor());
    // Without clipping the painter has no clip bounds to give, so its window serves as the area.
    const QRectF area
        = m_painter.hasClipping() ? m_painter.clipBoundingRect() : QRectF(m_painter.window());
    const unsigned both = DrawsBeforeStart | DrawsAfterEnd;
    // Qt's gradients continue their end colours by default, so a plain fill already paints both
    // open sides.
    if ((drawing & both) == both) {
        m_painter.fillRect(area, gradient);
        return;
    }
    const QLineF axis(start.x, start.y, end.x, end.y);
    // Start and end coincide, so the axis has no direction to build a band on.
    if (axis.length() <= 0)
        return;
    // The painted part, in a frame whose x runs along the axis from the start: [0, length] and
    // whichever open side the flags add, as far across as any corner of the area lies.
    double reach = 0;
    // No point of the area is farther from the start than its farthest corner, so this distance
    // covers it in every direction. For a 100 by 100 area at the origin and a start of (50, 0) it
    // is about 111.8, plus 1 to spare.
    for (const QPointF& corner :
        { area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight() })
        reach = std::max(reach, QLineF(axis.p1(), corner).length() + 1);
    const double from = (drawing & DrawsBeforeStart) ? -reach : 0;
    const double to = (drawing & DrawsAfterEnd) ? axis.length() + reach : axis.length();
    QTransform alongAxis;
    // The rotation applies to points before the translation, so the band turns about the start
    // point.
    alongAxis.translate(start.x, start.y);
    // QLineF counts angles counterclockwise and rotate turns clockwise in a y-down view, hence the
    // minus. An axis pointing straight down has angle 270, and turning by -270 points x down.
    alongAxis.rotate(-axis.angle());
    QPainterPath band;
    band.addPolygon(alongAxis.map(QPolygonF(QRectF(from, -reach, to - from, 2 * reach))));
    m_painter.fillPath(band, gradient);
}

void GraphicsContext::drawRadialGradient(const std::vector<Color>& colors,
    const std::vector<double>& locations, Point center, double radius)
{
    QRadialGradient gradient(center.x, center.y, radius);
    for (std::size_t i = 0; i < colors.size() && i < locations.size(); ++i)
        gradient.setColorAt(std::clamp(locations[i], 0.0, 1.0), colors[i].toQColor());
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(gradient);
    m_painter.drawEllipse(QPointF(center.x, center.y), radius, radius);
    // The brush is cleared so that later shapes drawn directly with the painter are not filled
    // with this gradient. The pen stays off; the text calls set their own.
    m_painter.setBrush(Qt::NoBrush);
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect)
{
    m_painter.drawImage(toQRect(rect), image.qImage());
}

namespace {

// The two run in parallel: widths[i] measures lines[i].
struct ShownLines {
    QStringList lines;
    std::vector<double> widths;
};

// The lines a text breaks into and their widths, kept for the texts drawn lately: breaking a
// line lays it out and shapes it again, and labels draw the same few texts at every repaint.
// Drawing happens on the main thread only.
const ShownLines& shownLines(const std::string& text, const QFont& font, double width, int lines)
{
    using Key = std::tuple<std::string, QString, double, int>;
    static std::map<Key, ShownLines> recent;
    // Whatever affects breaking has to be in the key, or a text would be shown with another font's
    // or width's lines.
    Key key(text, font.key(), width, lines);
    if (const auto found = recent.find(key); found != recent.end())
        return found->second;
    // Emptying the whole map bounds its size without tracking age; texts still in use come back at
    // their next draw. It also ends every reference handed out before.
    if (recent.size() >= 512)
        recent.clear();
    ShownLines shown;
    shown.lines = wrappedLines(QString::fromStdString(text), font, width, lines);
    const QFontMetricsF metrics(font);
    for (const QString& line : shown.lines)
        shown.widths.push_back(metrics.horizontalAdvance(line));
    return recent.emplace(std::move(key), std::move(shown)).first->second;
}

} // namespace

void GraphicsContext::drawText(const std::string& text, const Rect& rect, const Font& font,
    const Color& color, TextAlignment alignment, int lines)
{
    const QFont qFont = font.toQFont();
    const QFontMetricsF metrics(qFont);
    const ShownLines& broken = shownLines(text, qFont, rect.width(), lines);
    const QStringList& shown = broken.lines;
    const double lineHeight = metrics.height();
    // At least one line is drawn even in a rectangle lower than a line. A height of 50 with lines
    // of 16 fits 3. This limit counts only when `lines` is 0, since shownLines has already applied
    // a positive one.
    const int fitting = std::max(1, int(rect.height() / lineHeight));
    const int count = lines == 0 ? std::min(int(shown.size()), fitting) : int(shown.size());
    // Painter text is placed by its baseline. Two lines of 16 with an ascent of 12 in a height of
    // 50 leave 9 above, so the first baseline is 21 below the top.
    double y = rect.y() + (rect.height() - count * lineHeight) / 2 + metrics.ascent();
    m_painter.setFont(qFont);
    for (int i = 0; i < count; ++i) {
        const QString& line = shown[i];
        const double width = broken.widths[std::size_t(i)];
        double x = rect.x();
        if (alignment == TextAlignment::Center)
            x += (rect.width() - width) / 2;
        else if (alignment == TextAlignment::Right)
            x += rect.width() - width;
        if (!m_shadowColor.isClear()) {
            m_painter.setPen(m_shadowColor.toQColor());
            m_painter.drawText(QPointF(x + m_shadowOffset.width, y + m_shadowOffset.height), line);
        }
        m_painter.setPen(color.toQColor());
        m_painter.drawText(QPointF(x, y), line);
        y += lineHeight;
    }
}

double GraphicsContext::drawTextAtPoint(
    const std::string& text, Point point, double width, const Font& font, double minimumFontSize)
{
    const Font fitted = font.fontFittingText(text, width, minimumFontSize);
    const QFont qFont = fitted.toQFont();
    // The ascent comes from the font asked for, not the fitted one, so shrunken text sits on the
    // same baseline as full-size text.
    const double baseline = point.y + QFontMetricsF(font.toQFont()).ascent();
    const QString line
        = QFontMetricsF(qFont).elidedText(QString::fromStdString(text), Qt::ElideRight, width);
    m_painter.setFont(qFont);
    if (!m_shadowColor.isClear()) {
        // A pen made from a brush lets a pattern colour paint text too.
        m_painter.setPen(QPen(brushFor(m_shadowColor), 1));
        m_painter.drawText(
            QPointF(point.x + m_shadowOffset.width, baseline + m_shadowOffset.height), line);
    }
    m_painter.setPen(QPen(brushFor(m_fill), 1));
    m_painter.drawText(QPointF(point.x, baseline), line);
    return fitted.pointSize();
}

void GraphicsContext::selectFont(const std::string& name, double size)
{
    m_font = Font::fontWithName(name, size);
}

namespace {

// The bounds and the advance use the same y-up text space as the path, so one transform maps all
// three.
struct GlyphRun {
    QPainterPath path;
    QRectF bounds;
    QPointF advance;
};

// A run's outlines in the platform's text space, kept for the runs drawn lately: an animated
// label draws the same run many times a second, and loading outlines is most of each draw.
// Drawing happens on the main thread only.
const GlyphRun& glyphRun(const QFont& font, std::span<const Glyph> glyphs)
{
    QList<quint32> indexes;
    for (const Glyph glyph : glyphs) {
        // Invalid glyphs are dropped before the key is made: they add neither outline nor advance,
        // and runs differing only in them share an entry.
        if (glyph != kInvalidGlyph)
            indexes.append(glyph);
    }
    static std::map<std::pair<QString, QList<quint32>>, GlyphRun> recent;
    auto key = std::pair(font.key(), indexes);
    if (const auto found = recent.find(key); found != recent.end())
        return found->second;
    if (recent.size() >= 64)
        recent.clear();
    const QRawFont face = QRawFont::fromFont(font);
    const QList<QPointF> advances = face.advancesForGlyphIndexes(indexes);
    // Qt's outlines point y down; the platform's text space points it up.
    const QTransform upright = QTransform::fromScale(1, -1);
    GlyphRun run;
    // Winding fill keeps overlapping outlines solid, where the odd-even rule would leave holes.
    run.path.setFillRule(Qt::WindingFill);
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        // Each glyph is flipped first and then moved, because the running advance is already in
        // y-up space. With advances of 10 and 8 the second glyph starts at 10 and the run ends at
        // 18.
        run.path.addPath(upright.map(face.pathForGlyph(indexes[i])).translated(run.advance));
        run.advance += upright.map(advances.value(i));
    }
    run.bounds = run.path.boundingRect();
    return recent.emplace(std::move(key), std::move(run)).first->second;
}

} // namespace

// Takes scale and rotation from the text matrix but the translation from `point`; the stored text
// position is not read.
QTransform GraphicsContext::textToView(Point point) const
{
    const AffineTransform& m = m_textMatrix;
    return QTransform(m.a, m.b, m.c, m.d, point.x, point.y);
}

void GraphicsContext::showGlyphsAtPoint(Point point, std::span<const Glyph> glyphs)
{
    const GlyphRun& glyphsRun = glyphRun(m_font.toQFont(), glyphs);
    const QPainterPath& run = glyphsRun.path;
    const QTransform toView = textToView(point);
    switch (m_textDrawingMode) {
    case TextDrawingMode::Fill:
        fillWithShadow(toView.map(run), m_fill);
        break;
    case TextDrawingMode::Clip:
        // Nothing is painted in this mode; later drawing shows only inside the glyphs, until
        // restoreState.
        m_painter.setClipPath(toView.map(run), Qt::IntersectClip);
        break;
    case TextDrawingMode::Invisible:
        break;
    }
    // Runs in every mode, which is how an invisible run can measure text. From (20, 50) with a
    // matrix of scale (1, -1), an advance of 18 leaves the position at (38, 50), and the next run
    // can start there.
    const QPointF after = toView.map(glyphsRun.advance);
    m_textMatrix.tx = after.x();
    m_textMatrix.ty = after.y();
}

// Leaves the text position alone and shares the outline cache with showGlyphsAtPoint. Under a
// rotated text matrix it is the box around the turned bounds, which can be larger than the
// outlines need.
Rect GraphicsContext::boundingRectOfGlyphsAtPoint(Point point, std::span<const Glyph> glyphs)
{
    const QRectF box = textToView(point).mapRect(glyphRun(m_font.toQFont(), glyphs).bounds);
    return Rect(box.x(), box.y(), box.width(), box.height());
}

} // namespace UIKit
