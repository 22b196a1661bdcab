#pragma once

#include "UIKit/Control.h"
#include "UIKit/Font.h"
#include "UIKit/TextAlignment.h"
#include "UIKit/TextInputTraits.h"

#include <string>

class QLineEdit;

namespace UIKit {

class TextFieldDelegate;

// The name of the notification posted after each edit the user makes; its sender is the
// TextField* whose text changed.
inline constexpr const char* TextFieldTextDidChangeNotification
    = "UITextFieldTextDidChangeNotification";

// One line of editable text, without a border. The delegate is asked about every edit the user
// makes: typing, deleting, pasting, cutting, and typing or pasting over a selection; the range it
// is given is the smallest one that covers the change. The desktop types with its physical
// keyboard, so a field of any keyboard type takes every character: the keyboard type only tells
// the input method what is expected, and the delegate's rules judge what is typed. The keyboard
// appearance is kept for reading and changes nothing, since no on-screen keyboard is drawn.
class TextField : public Control {
public:
    TextField();
    explicit TextField(const Rect& frame);
    ~TextField() override;

    // While the delegate is asked about an edit, still the text before it.
    std::string text() const;
    // Changes the text without asking the delegate or posting the notification.
    void setText(const std::string& text);
    std::string placeholder() const;
    void setPlaceholder(const std::string& placeholder);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(TextAlignment alignment);
    // The text line's place in the field's height: at the top unless set, as on the platform.
    void setContentVerticalAlignment(ControlContentVerticalAlignment alignment) override;
    bool isSecureTextEntry() const;
    void setSecureTextEntry(bool secure);
    const TextInputTraits& inputTraits() const { return m_traits; }
    void setKeyboardType(KeyboardType type);
    void setKeyboardAppearance(KeyboardAppearance appearance)
    {
        m_traits.keyboardAppearance = appearance;
    }
    void setReturnKeyType(ReturnKeyType type) { m_traits.returnKeyType = type; }
    void setAutocapitalizationType(TextAutocapitalizationType type)
    {
        m_traits.autocapitalizationType = type;
    }
    void setAutocorrectionType(TextAutocorrectionType type) { m_traits.autocorrectionType = type; }
    TextFieldDelegate* delegate() const { return m_delegate; }
    void setDelegate(TextFieldDelegate* delegate) { m_delegate = delegate; }
    bool isEditing() const { return isFirstResponder(); }

    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // Platform use: the user typed, pasted or deleted, giving `newText`.
    void userEdited(const std::string& newText);
    // Platform use: the user pressed Return.
    void userPressedReturn();

protected:
    void frameDidChange(const Rect& oldFrame) override;

private:
    void applyLook();
    void applyAlignment();

    QLineEdit* m_lineEdit;
    std::string m_acceptedText;
    Font m_font = Font::systemFontOfSize(12);
    Color m_textColor = Color::blackColor();
    TextAlignment m_textAlignment = TextAlignment::Left;
    TextInputTraits m_traits;
    TextFieldDelegate* m_delegate = nullptr;
};

} // namespace UIKit
