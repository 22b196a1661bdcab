/*
 * Shows a panel of buttons that slides up over a dimmed window, and reports the chosen button once
 * the sheet has gone. create() orders the buttons, showInView() builds the two views, and a tap
 * leads to dismissWithClickedButtonIndex(), which slides them out and then calls the delegate. The
 * sheet holds its views weakly, while the list in shownSheets() holds each shown sheet strongly,
 * so a caller need not keep it. A sheet must be owned by a shared_ptr, as showing and dismissing
 * both ask for one.
 */
#include "UIKit/ActionSheet.h"

#include "ActionSheetView_p.h"
#include "Foundation/SystemLog.h"
#include "UIKit/ActionSheetDelegate.h"

#include <algorithm>
#include <utility>

namespace UIKit {

namespace {
constexpr double kSlideDuration = 0.3;
const Color kDimming = Color::colorWithWhite(0, 0.4);

std::vector<std::shared_ptr<ActionSheet>>& shownSheets()
{
    static std::vector<std::shared_ptr<ActionSheet>> sheets;
    return sheets;
}

// The dimmed window behind the sheet: it takes every touch.
class DimmingView final : public View {
public:
    using View::View;
    bool touchesBegan(const Event&) override { return true; }
};
}

// Buttons are numbered in the order destructive, others, cancel, and an absent kind gets index -1.
// "Delete", two others and "Cancel" give destructive 0, first other 1 and cancel 3; "Cancel" alone
// gives cancel 0 and -1 for the rest.
std::shared_ptr<ActionSheet> ActionSheet::create(std::string title, ActionSheetDelegate* delegate,
    std::string cancelButtonTitle, std::string destructiveButtonTitle,
    std::vector<std::string> otherButtonTitles)
{
    std::vector<std::string> titles;
    const int destructive = destructiveButtonTitle.empty() ? -1 : 0;
    if (destructive == 0)
        titles.push_back(std::move(destructiveButtonTitle));
    const int firstOther = otherButtonTitles.empty() ? -1 : int(titles.size());
    for (auto& other : otherButtonTitles)
        titles.push_back(std::move(other));
    const int cancel = cancelButtonTitle.empty() ? -1 : int(titles.size());
    if (cancel >= 0)
        titles.push_back(std::move(cancelButtonTitle));
    return std::make_shared<ActionSheet>(
        std::move(title), delegate, std::move(titles), destructive, firstOther, cancel);
}

ActionSheet::ActionSheet(std::string title, ActionSheetDelegate* delegate,
    std::vector<std::string> buttonTitles, int destructiveButtonIndex, int firstOtherButtonIndex,
    int cancelButtonIndex)
    : m_title(std::move(title))
    , m_delegate(delegate)
    , m_buttonTitles(std::move(buttonTitles))
    , m_destructiveButtonIndex(destructiveButtonIndex)
    , m_firstOtherButtonIndex(firstOtherButtonIndex)
    , m_cancelButtonIndex(cancelButtonIndex)
{
}

ActionSheet::~ActionSheet()
{
    removeViews();
}

// An index out of range, such as the -1 of an absent button, gives the empty text.
std::string ActionSheet::buttonTitleAtIndex(int buttonIndex) const
{
    return buttonIndex >= 0 && buttonIndex < numberOfButtons()
        ? m_buttonTitles[std::size_t(buttonIndex)]
        : std::string();
}

void ActionSheet::showInView(View* view)
{
    if (m_visible)
        return;
    if (!view) {
        Foundation::SystemLog::write("An action sheet with no view to show it in: " + m_title);
        return;
    }
    removeViews();
    View* window = view->rootView();
    window->endEditing(true);
    // The view's area in window coordinates: the panel takes its width and rests on its bottom
    // edge, while the dimming covers the whole window.
    const Rect area = view->convertRectToView(view->bounds(), window);

    std::vector<ActionSheetView::Button> buttons;
    for (int index = 0; index < numberOfButtons(); ++index) {
        const auto kind = index == m_destructiveButtonIndex
            ? ActionSheetView::ButtonKind::Destructive
            : index == m_cancelButtonIndex ? ActionSheetView::ButtonKind::Cancel
                                           : ActionSheetView::ButtonKind::Other;
        buttons.push_back({ m_buttonTitles[std::size_t(index)], kind });
    }
    const auto dimming = std::make_shared<DimmingView>(window->bounds());
    dimming->setBackgroundColor(kDimming);
    dimming->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    const auto panel
        = std::make_shared<ActionSheetView>(area.width(), m_title, std::move(buttons), m_style);
    // Weak, so that the panel's callback does not keep the sheet alive.
    std::weak_ptr<ActionSheet> weakSelf = weak_from_this();
    panel->buttonTapped = [weakSelf](int buttonIndex) {
        if (const auto self = weakSelf.lock())
            self->dismissWithClickedButtonIndex(buttonIndex, true);
    };
    // The dimming goes in first, so the panel lies above it and gets its own touches.
    window->addSubview(dimming);
    window->addSubview(panel);
    m_dimming = dimming;
    m_panel = panel;
    m_visible = true;
    shownSheets().push_back(shared_from_this());

    // The panel starts just below the area and rises by its own height: with a bottom edge at 480
    // and a height of 200, its top goes from 480 to 280.
    const double height = panel->frame().height();
    dimming->setAlpha(0);
    panel->setFrame(Rect(area.x(), area.maxY(), area.width(), height));
    View::animate(kSlideDuration, [&] {
        dimming->setAlpha(1);
        panel->setFrame(Rect(area.x(), area.maxY() - height, area.width(), height));
    });
}

void ActionSheet::dismissWithClickedButtonIndex(int buttonIndex, bool animated)
{
    if (!m_visible)
        return;
    // Cleared before the slide starts, so a second tap or call during it returns above and the
    // delegate hears of one dismissal.
    m_visible = false;
    // Kept alive until the delegate has heard that the sheet has gone.
    const auto self = shared_from_this();
    std::erase(shownSheets(), self);
    // Holds the sheet by value, which keeps it alive through the slide now that the list has let
    // go of it. The delegate is used only at the end, so it must still exist then.
    const auto finish = [self, buttonIndex] {
        self->removeViews();
        if (self->m_delegate)
            self->m_delegate->didDismissWithButtonIndex(*self, buttonIndex);
    };
    const auto panel = m_panel.lock();
    const auto dimming = m_dimming.lock();
    // Without a slide, or with a view already gone, the delegate is called before this method
    // returns.
    if (!animated || !panel || !dimming) {
        finish();
        return;
    }
    panel->setUserInteractionEnabled(false);
    dimming->setUserInteractionEnabled(false);
    const Rect shown = panel->frame();
    View::animate(
        kSlideDuration,
        [&] {
            dimming->setAlpha(0);
            panel->setFrame(shown.offsetBy(0, shown.height()));
        },
        [finish](bool) { finish(); });
}

// Can be called again at no cost: views already gone are skipped and both handles end empty.
void ActionSheet::removeViews()
{
    if (const auto panel = m_panel.lock())
        panel->removeFromSuperview();
    if (const auto dimming = m_dimming.lock())
        dimming->removeFromSuperview();
    m_panel.reset();
    m_dimming.reset();
}

// A copy, so a caller can dismiss sheets while walking through it.
std::vector<std::shared_ptr<ActionSheet>> ActionSheet::visibleSheets()
{
    return shownSheets();
}

void ActionSheet::removeAll()
{
    // The list is emptied first and the local copy keeps the sheets alive through the loop. No
    // delegate is told.
    const auto sheets = std::exchange(shownSheets(), {});
    for (const auto& sheet : sheets) {
        sheet->m_visible = false;
        sheet->removeViews();
    }
}

Rect ActionSheet::buttonFrame(int buttonIndex) const
{
    const auto panel = m_panel.lock();
    // Empty from the moment a dismissal begins, even while the panel is still sliding out.
    if (!panel || !m_visible)
        return {};
    return panel->convertRectToView(panel->buttonFrame(buttonIndex), nullptr);
}

} // namespace UIKit
