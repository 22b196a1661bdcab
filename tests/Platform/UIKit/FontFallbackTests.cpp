/*
 * Checks that text in many scripts is drawn with real glyphs through Qt's font fallback. Two views
 * of the same text are combined: a text layout tells which face supplies each glyph run, and a
 * label rendered to a picture shows what really gets painted. The picture of an unassigned
 * character serves as the reference for a missing glyph, so it has to be drawn first and with the
 * same font and label size.
 */
#include "UIKit/Font.h"
#include "UIKit/Label.h"

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace UIKit;

namespace {

// Torrent and server names come in any script; Liberation Sans has Latin, Greek and Cyrillic only.
const QString mixedScripts = QStringLiteral("种子 トレント Торрент Ünïcødé 🐢");
// Unassigned: no face has it, so it shows the missing-glyph box.
const QString unassigned = QString(QChar(0x0378));
// Up to Cyrillic, Liberation Sans draws the character itself.
constexpr char32_t lastOfLiberation = 0x04FF;

struct GlyphFace {
    QString family;
    // Set when a run contains glyph index 0, which stands for the missing glyph in a font.
    bool missing = false;
    // Cleared when the run's face lacks a character of the whole text, not just of the run, so it
    // is meaningful only for a text of one character.
    bool supported = true;
};

// The faces Qt draws `text` with, through its fallback, as QPainter lays it out.
std::vector<GlyphFace> facesDrawing(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    // The layout yields no glyph runs until a line has been created between begin and end.
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    std::vector<GlyphFace> faces;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        GlyphFace face { run.rawFont().familyName() };
        for (const quint32 glyph : run.glyphIndexes())
            face.missing = face.missing || glyph == 0;
        for (const uint character : text.toUcs4())
            face.supported = face.supported && run.rawFont().supportsCharacter(character);
        faces.push_back(face);
    }
    return faces;
}

QImage drawnLabel(const Font& font, const QString& text)
{
    auto label = std::make_shared<Label>(Rect(0, 0, 60, 30));
    label->setFont(font);
    label->setText(text.toStdString());
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("label.png"));
    EXPECT_TRUE(label->renderToImage(path.toStdString()));
    // The image is loaded into memory before the temporary folder is deleted on return.
    return QImage(path);
}

class FontFallback : public ::testing::TestWithParam<const char*> { };

TEST_P(FontFallback, ALabelInManyScriptsHasAGlyphForEveryCharacter)
{
    const Font font = Font::fontWithName(GetParam(), 17);
    const QFont qFont = font.toQFont();
    for (const GlyphFace& face : facesDrawing(mixedScripts, qFont))
        EXPECT_FALSE(face.missing) << "a box in the run drawn with " << face.family.toStdString();

    const QImage box = drawnLabel(font, unassigned);
    // A null reference would differ from every drawn label and make the comparison below pass
    // without proof.
    ASSERT_FALSE(box.isNull());
    // Going by code points keeps the turtle as one character; by UTF-16 units it would be two
    // halves that no face can draw.
    for (const uint code : mixedScripts.toUcs4()) {
        const char32_t character = code;
        if (character == U' ')
            continue;
        const QString text = QString::fromUcs4(&character, 1);
        SCOPED_TRACE(text.toStdString());
        const std::vector<GlyphFace> faces = facesDrawing(text, qFont);
        // One character must give a single run; the check also guards the front() calls that
        // follow.
        ASSERT_EQ(faces.size(), 1u);
        const std::string family = faces.front().family.toStdString();
        EXPECT_FALSE(faces.front().missing) << family;
        EXPECT_TRUE(faces.front().supported) << family;
        if (character <= lastOfLiberation) {
            EXPECT_EQ(family, "Liberation Sans")
                << "falls back only where Liberation Sans has no glyph";
        } else {
            EXPECT_NE(family, "Liberation Sans");
        }
        EXPECT_TRUE(drawnLabel(font, text) != box)
            << "drawn as the missing-glyph box by " << family;
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, FontFallback, ::testing::Values("Helvetica", "Helvetica-Bold"));

} // namespace
