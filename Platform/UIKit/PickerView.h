#pragma once

#include "UIKit/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace UIKit {

class PickerViewDataSource;
class PickerViewDelegate;

// Spinning wheels of rows, one wheel per component, in a rounded bezel; the row under the
// selection band across the middle is the wheel's selected row. The mouse is the finger: a click
// on a row above or below the band turns the wheel to it, a drag spins it and it settles on the
// nearest row, the wheel turns it row by row. While it has the focus the up and down arrows turn
// the current wheel and left and right choose the wheel.
class PickerView : public View {
public:
    static constexpr double kDefaultRowHeight = 44;
    static constexpr double kNaturalWidth = 320;
    static constexpr double kNaturalHeight = 216;

    enum class Key { Up, Down, Left, Right };

    PickerView();
    explicit PickerView(const Rect& frame);
    ~PickerView() override;

    PickerViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(PickerViewDataSource* dataSource);
    PickerViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(PickerViewDelegate* delegate);
    // The band across the middle; off at first.
    bool showsSelectionIndicator() const { return m_showsSelectionIndicator; }
    void setShowsSelectionIndicator(bool shows) { m_showsSelectionIndicator = shows; }

    int numberOfComponents();
    int numberOfRowsInComponent(int component);
    Size rowSizeForComponent(int component);
    // Asks the data source and the delegate again; each wheel keeps its row while it still has it.
    void reloadAllComponents();
    void reloadComponent(int component);
    // -1 for a wheel without rows, or no such wheel.
    int selectedRowInComponent(int component);
    // Does not call the delegate. A row outside the wheel is ignored.
    void selectRow(int row, int component, bool animated);
    // The title a row shows (none when it shows a view or nothing), for tests and screenshots.
    std::optional<std::string> titleForRow(int row, int component);
    // The rectangle of a row in the picker's coordinates as the wheel now stands.
    Rect rectForRow(int row, int component);
    // The wheel whose keys turn it.
    int focusedComponent() const { return m_focusedComponent; }
    // What the arrow keys do; answers whether the key was used.
    bool pressKey(Key key);

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    bool touchesBegan(const Event& event) override;
    void touchesMoved(const Event& event) override;
    void touchesEnded(const Event& event) override;
    void touchesCancelled(const Event& event) override;

protected:
    bool scrollWheel(double deltaX, double deltaY) override;

private:
    class Wheel;
    class Glass;
    class KeyFilter;

    struct Component {
        double width = 0;
        double rowHeight = kDefaultRowHeight;
        int rows = 0;
        int selected = -1;
        std::vector<std::optional<std::string>> titles;
        std::vector<std::shared_ptr<View>> rowViews;
        std::vector<std::shared_ptr<View>> rowHolders;
        std::shared_ptr<Wheel> wheel;
    };

    void ensureLoaded();
    void loadComponent(int component);
    void layoutWheels();
    // The wheel's offset that centres `row` in the band.
    double offsetForRow(const Component& component, double row) const;
    double wheelHeight() const;
    Rect bandRect() const;
    void turnWheel(int component, double offset, bool animated);
    int componentAt(Point point) const;
    // Moves the wheel to `row` and tells the delegate when that changes the selection.
    void userSelect(int component, int row, bool animated);
    std::vector<Rect> wheelFrames() const;

    PickerViewDataSource* m_dataSource = nullptr;
    PickerViewDelegate* m_delegate = nullptr;
    bool m_showsSelectionIndicator = false;
    bool m_loaded = false;
    std::vector<Component> m_components;
    std::shared_ptr<Glass> m_glass;
    std::unique_ptr<KeyFilter> m_keyFilter;
    int m_focusedComponent = 0;
    // The touch being followed: its wheel, where it began and the wheel's offset then.
    int m_touchComponent = -1;
    Point m_touchStart;
    double m_offsetAtTouch = 0;
    bool m_dragging = false;
    double m_wheelTravel = 0;
};

} // namespace UIKit
