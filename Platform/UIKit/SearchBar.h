#pragma once

#include "UIKit/TextFieldDelegate.h"
#include "UIKit/TextInputTraits.h"
#include "UIKit/View.h"

#include <string>

namespace UIKit {

class SearchBarDelegate;
class TextField;

// A bar holding one rounded search field with a magnifier, without a placeholder. The field is a
// TextField among the bar's direct subviews. A desktop has no on-screen keyboard, so the field's
// keyboard appearance changes nothing, and no autocorrection: its type is only kept.
class SearchBar : public View, private TextFieldDelegate {
public:
    SearchBar();
    explicit SearchBar(const Rect& frame);
    ~SearchBar() override;

    std::string text() const;
    // Changes the text without telling the delegate.
    void setText(const std::string& text);
    SearchBarDelegate* delegate() const { return m_delegate; }
    void setDelegate(SearchBarDelegate* delegate) { m_delegate = delegate; }
    // Clear (the default) gives the platform's blue-grey bar; black a dark one.
    const Color& tintColor() const { return m_tintColor; }
    void setTintColor(const Color& color);
    TextAutocorrectionType autocorrectionType() const;
    void setAutocorrectionType(TextAutocorrectionType type);

    // The field takes the focus and begins editing; resigning ends it.
    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override;

    void layoutSubviews() override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    void textFieldDidBeginEditing(TextField& field) override;
    bool textFieldShouldReturn(TextField& field) override;
    Rect fieldFrame() const;

    // Owned as a subview.
    TextField* m_field;
    SearchBarDelegate* m_delegate = nullptr;
    Color m_tintColor;
};

} // namespace UIKit
