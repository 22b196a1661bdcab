#include "Rendering.h"

#include "UIKit/Color.h"
#include "UIKit/Font.h"
#include "UIKit/Label.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace UIKit;

namespace {

struct TextCase {
    std::string text;
    const char* font;
    double size;
    double width;
    int lines;
};

QImage drawn(const TextCase& c)
{
    auto label = std::make_shared<Label>(Rect(0, 0, c.width, 60));
    label->setText(c.text);
    label->setFont(Font::fontWithName(c.font, c.size));
    label->setNumberOfLines(c.lines);
    return renderedImage(*label);
}

// Texts that differ only in what the line breaking is given: the width, the lines, the font.
const std::vector<TextCase> kCases {
    { "Downloading from 3 of 12 peers", "ArialMT", 12, 300, 1 },
    { "Downloading from 3 of 12 peers", "ArialMT", 12, 90, 1 },
    { "Downloading from 3 of 12 peers", "ArialMT", 12, 90, 2 },
    { "Downloading from 3 of 12 peers", "ArialMT", 12, 90, 0 },
    { "Downloading from 3 of 12 peers", "Helvetica-Bold", 12, 90, 0 },
    { "Downloading from 3 of 12 peers", "ArialMT", 15, 90, 0 },
    { "first\nsecond\n\nfourth", "ArialMT", 10, 200, 0 },
    { "trailing spaces     ", "ArialMT", 12, 200, 1 },
    { "caf\xC3\xA9 \xF0\x9F\x90\xA2 na\xC3\xAFve", "ArialMT", 12, 60, 3 },
    { "", "ArialMT", 12, 100, 1 },
};

// Enough other texts for the lines kept so far to be let go.
void drawManyOthers()
{
    for (int i = 0; i < 520; ++i)
        drawn({ "other " + std::to_string(i), "ArialMT", 12, 100, 1 });
}

// Lines once broken are kept for the next repaint: every text draws as it draws with nothing
// kept, whatever was drawn just before it.
TEST(LabelText, DrawsAlikeWhetherItsLinesWereKeptOrNot)
{
    std::vector<QImage> afresh;
    for (const TextCase& c : kCases) {
        drawManyOthers();
        afresh.push_back(drawn(c));
    }
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < kCases.size(); ++i)
            EXPECT_EQ(drawn(kCases[i]), afresh[i]) << kCases[i].text << ", round " << round;
    }
}

} // namespace
