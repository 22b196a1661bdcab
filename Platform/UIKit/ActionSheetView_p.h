#pragma once

// Platform use only: the panel of an action sheet.

#include "PressableAreasView_p.h"
#include "UIKit/ActionSheet.h"

#include <functional>
#include <string>
#include <vector>

namespace UIKit {

// The sheet's title and buttons, stacked, the cancel button set a little apart. It is made as
// high as its content needs and takes every touch; `buttonTapped` hears a tap that began and
// ended on one button.
class ActionSheetView final : public PressableAreasView {
public:
    enum class ButtonKind { Other, Destructive, Cancel };
    struct Button {
        std::string title;
        ButtonKind kind;
    };

    ActionSheetView(
        double width, std::string title, std::vector<Button> buttons, ActionSheetStyle style);

    std::function<void(int buttonIndex)> buttonTapped;

    // In this view's coordinates; empty for an index out of range.
    Rect buttonFrame(int buttonIndex) const;

    void drawRect(GraphicsContext& context, const Rect& rect) override;

protected:
    std::size_t areaCount() const override { return m_buttons.size(); }
    Rect areaFrame(std::size_t index) const override { return buttonFrame(int(index)); }
    void areaTapped(std::size_t index) override;

private:
    double titleHeight() const;
    double contentHeight() const;
    void drawButton(GraphicsContext& context, int index) const;

    std::string m_title;
    std::vector<Button> m_buttons;
    ActionSheetStyle m_style;
};

} // namespace UIKit
