#include "MMAnimatedGradientLabel.h"
#include "ServerHeaderView.h"

#include "UIKit/Color.h"
#include "UIKit/Window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace UIKit;

namespace {

// The list's header as the strip shows it, on black, with both status lines written: the hint's
// band sweeps over glyphs that overlap nothing, and its label overlaps the status lines.
class HintOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_shared<Window>(Rect(0, 0, 320, 44));
        window->setBackgroundColor(Color::blackColor());
        header = std::make_shared<ServerHeaderView>(Rect(0, 0, 320, 44));
        header->setTransfer("1.2 MB", "345 KB");
        header->setStats(10000, 1234, 567);
        window->addSubview(header);
        hint = header->slideToSearchLabel();
        // Sweeping again as soon as a sweep ends, so that every tick is known in advance.
        hint->toggle();
        hint->setShowStarted(std::nullopt);
        hint->startAnimation();
        window->makeKeyAndVisible();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
        settle();
    }
    void TearDown() override { window->widget()->hide(); }

    // What the window shows now, as drawn into its backing store by the repaints so far.
    QImage shown() const
    {
        return QGuiApplication::primaryScreen()
            ->grabWindow(window->widget()->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The same window drawn again from scratch.
    QImage drawnWhole() const
    {
        return window->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    static void settle() { QCoreApplication::sendPostedEvents(); }

    std::shared_ptr<Window> window;
    std::shared_ptr<ServerHeaderView> header;
    MMAnimatedGradientLabel* hint = nullptr;
};

std::string framePath(int tick)
{
    return std::string(SWARMLYTE_FIXTURES_DIR) + "/hint-label/tick-" + std::to_string(tick)
        + ".png";
}

// Frames of the whole sweep and its restart drawn by the label as it has always drawn them.
TEST_F(HintOnScreen, EachTickDrawsTheFrameItAlwaysDrew)
{
    const std::vector<int> kept { 0, 3, 8, 12, 25, 33, 40, 47, 55, 57, 62, 69, 75 };
    for (int tick = 0; tick <= kept.back(); ++tick) {
        if (tick > 0)
            hint->tick(nullptr);
        if (std::find(kept.begin(), kept.end(), tick) == kept.end())
            continue;
        const QImage expected(QString::fromStdString(framePath(tick)));
        ASSERT_FALSE(expected.isNull()) << framePath(tick);
        EXPECT_EQ(drawnWhole(), expected.convertToFormat(QImage::Format_RGB32)) << "tick " << tick;
    }
}

// The backing store after each tick's own repaint holds what a repaint of everything draws.
TEST_F(HintOnScreen, WhatEachTickRepaintsMatchesAWholeRepaint)
{
    ASSERT_EQ(shown(), drawnWhole());
    // Two sweeps and the jumps back between them.
    for (int tick = 1; tick <= 150; ++tick) {
        hint->tick(nullptr);
        settle();
        ASSERT_EQ(shown(), drawnWhole())
            << "tick " << tick << ", band at " << hint->currentPositionX();
    }
}

} // namespace
