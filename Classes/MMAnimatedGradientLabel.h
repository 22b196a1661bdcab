#pragma once

#include "Foundation/Date.h"
#include "UIKit/Color.h"
#include "UIKit/Font.h"
#include "UIKit/Label.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Foundation {
class Timer;
}

// A label that draws its text as glyphs and, at intervals, sweeps a soft white band across them,
// painted only inside the glyphs. The glyphs come from the font's character map: for printable
// ASCII they are the standard glyph order's numbers (code unit minus 29); a character the face
// lacks shows as its box, since a glyph run has no fallback face.
class MMAnimatedGradientLabel final : public UIKit::Label {
public:
    // Sized by calculateFrame, showing `text`.
    explicit MMAnimatedGradientLabel(std::string text);
    // The text "default", repeating endlessly.
    MMAnimatedGradientLabel();
    explicit MMAnimatedGradientLabel(const UIKit::Rect& frame);
    ~MMAnimatedGradientLabel() override;

    // The text's size in the system font of 25 points, 20 points wider.
    UIKit::Rect calculateFrame() const;

    void startAnimationWithInterval(double seconds);
    void startAnimationWithRepeatCount(std::int32_t count);
    void startAnimation();
    // Stops a running animation, putting the band back; starts a stopped one.
    void toggle();
    bool isAnimating() const { return m_timer != nullptr; }
    // One step of the animation, every 0.06 seconds while it runs.
    void tick(Foundation::Timer* timer);
    void drawRect(UIKit::GraphicsContext& context, const UIKit::Rect& rect) override;

    const std::optional<Foundation::Date>& showStarted() const { return m_showStarted; }
    void setShowStarted(std::optional<Foundation::Date> date) { m_showStarted = date; }

    const std::string& textToDisplay() const { return m_textToDisplay; }
    // -1 until the first draw.
    std::int32_t textLength() const { return m_textLength; }
    const std::vector<UIKit::Glyph>& glyphs() const { return m_glyphs; }
    // Start of the run's baseline, fixed by the first draw.
    UIKit::Point alignment() const { return m_alignment; }
    // Left end of the band.
    std::int32_t currentPositionX() const { return m_currentPositionX; }
    bool isAnimationVisible() const { return m_animationVisible; }
    std::int32_t animationRepeatCount() const { return m_animationRepeatCount; }
    double repeatInterval() const { return m_repeatInterval; }

private:
    MMAnimatedGradientLabel(const UIKit::Rect& frame, std::string text, std::int32_t repeatCount);
    std::int32_t restingPosition() const;
    // What a move of the band from `from` to where it is now draws differently.
    UIKit::Rect bandChange(std::int32_t from) const;
    void layOutRun(UIKit::GraphicsContext& context);

    struct Gradient {
        std::vector<UIKit::Color> colors;
        std::vector<double> locations;
    };

    std::string m_textToDisplay;
    std::int32_t m_textLength = -1;
    std::vector<UIKit::Glyph> m_glyphs;
    UIKit::Point m_alignment;
    // Around the glyphs' outlines as last drawn; none before the first draw.
    std::optional<UIKit::Rect> m_glyphBounds;
    Gradient m_gradient;
    std::int32_t m_currentPositionX = 0;
    std::unique_ptr<Foundation::Timer> m_timer;
    bool m_animationVisible = false;
    std::int32_t m_animationRepeatCount = 0;
    double m_repeatInterval = 0;
    std::optional<Foundation::Date> m_showStarted;
};
