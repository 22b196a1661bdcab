/*
 * Declares an editable multi-line text view that hands typing, scrolling and storage to an inner
 * editor widget. Font, colour and traits are kept here and pushed to the editor when they change,
 * while the text and the editable state are read back from it. The delegate learns of edits and of
 * the start and end of editing.
 */
#pragma once

#include "UIKit/Font.h"
#include "UIKit/TextAlignment.h"
#include "UIKit/TextInputTraits.h"
#include "UIKit/View.h"

#include <string>

class QPlainTextEdit;

namespace UIKit {

class TextViewDelegate;

// Several lines of editable text, wrapped at words, scrolling when longer than the view.
class TextView : public View {
public:
    TextView();
    explicit TextView(const Rect& frame);
    ~TextView() override;

    // Builds a new string from the editor's document on each call, so keep the result when using
    // it repeatedly.
    std::string text() const;
    // Changes the text without telling the delegate.
    void setText(const std::string& text);
    void setFont(const Font& font);
    const Font& font() const { return m_font; }
    void setTextColor(const Color& color);
    void setTextAlignment(TextAlignment alignment);
    bool isEditable() const;
    void setEditable(bool editable);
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
    // Also recomputes the editor's input method hints, unlike the three setters above, which just
    // store their value.
    void setAutocorrectionType(TextAutocorrectionType type);
    TextViewDelegate* delegate() const { return m_delegate; }
    // Not owned, and tested only for null: a delegate that goes away first must be replaced by
    // null here.
    void setDelegate(TextViewDelegate* delegate) { m_delegate = delegate; }

    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // Platform use: the user changed the text.
    void userEdited();

protected:
    void frameDidChange(const Rect& oldFrame) override;

private:
    void applyLook();

    // Created in the constructor as a child of the view's widget, which deletes it.
    QPlainTextEdit* m_editor;
    Font m_font = Font::systemFontOfSize(17);
    Color m_textColor = Color::blackColor();
    TextInputTraits m_traits;
    TextViewDelegate* m_delegate = nullptr;
    // True while setText() runs.
    bool m_settingText = false;
};

} // namespace UIKit
