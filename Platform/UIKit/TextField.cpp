/*
 * Puts a one-line editor widget inside a control and keeps its content in step with an accepted
 * text. What the user types reaches userEdited(), is reduced to one replaced range and is put to
 * the delegate: a yes stores the text and posts the notification, a no restores the editor. Focus
 * and first-responder status follow each other both ways, so a click and a call to
 * becomeFirstResponder() end in the same state. The destructor cuts the editor off from the field
 * before the base class goes.
 */
#include "UIKit/TextField.h"

#include "Foundation/NotificationCenter.h"
#include "TextEditing_p.h"
#include "UIKit/TextFieldDelegate.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace UIKit {

namespace {
// Clicking into the field is the user asking to edit it.
class LineEdit final : public QLineEdit {
public:
    LineEdit(TextField* field, QWidget* parent)
        : QLineEdit(parent)
        , m_field(field)
    {
    }
    // After this call a focus event is still handled by the editor but no longer reaches the
    // field.
    void forget() { m_field = nullptr; }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        // becomeFirstResponder() itself sets the focus and so lands here again; the
        // isFirstResponder() test stops a second round. When the field refuses, for instance
        // because the delegate said no, the focus is given back.
        if (m_field && !m_field->isFirstResponder() && !m_field->becomeFirstResponder())
            clearFocus();
    }

private:
    TextField* m_field;
};
}

TextField::TextField()
    : TextField(Rect())
{
}

TextField::TextField(const Rect& frame)
    : Control(frame)
    , m_lineEdit(new LineEdit(this, widget()))
{
    // The editor fills the widget, which must be no larger than the field.
    setClipsToBounds(true);
    m_lineEdit->setFrame(false);
    m_lineEdit->setGeometry(0, 0, int(frame.width()), int(frame.height()));
    // textEdited is emitted for the user's edits and not for QLineEdit::setText(), so setting the
    // text from code, here or in userEdited(), does not come back as an edit.
    QObject::connect(m_lineEdit, &QLineEdit::textEdited, m_lineEdit,
        [this](const QString& text) { userEdited(text.toStdString()); });
    QObject::connect(
        m_lineEdit, &QLineEdit::returnPressed, m_lineEdit, [this] { userPressedReturn(); });
    applyLook();
    Control::setContentVerticalAlignment(ControlContentVerticalAlignment::Top);
    applyAlignment();
}

TextField::~TextField()
{
    // The editor is a child of the view's widget and outlives this body. A focus event or signal
    // during the rest of the teardown must not call into a field that is already partly destroyed.
    static_cast<LineEdit*>(m_lineEdit)->forget();
    m_lineEdit->disconnect();
}

std::string TextField::text() const
{
    // Not read from the editor, which already shows the new text while the delegate is still being
    // asked about it.
    return m_acceptedText;
}

void TextField::setText(const std::string& text)
{
    m_lineEdit->setText(QString::fromStdString(text));
    m_acceptedText = text;
}

std::string TextField::placeholder() const
{
    return m_lineEdit->placeholderText().toStdString();
}

void TextField::setPlaceholder(const std::string& placeholder)
{
    m_lineEdit->setPlaceholderText(QString::fromStdString(placeholder));
}

void TextField::setFont(const Font& font)
{
    m_font = font;
    applyLook();
}

void TextField::setTextColor(const Color& color)
{
    m_textColor = color;
    applyLook();
}

void TextField::setTextAlignment(TextAlignment alignment)
{
    m_textAlignment = alignment;
    applyAlignment();
}

void TextField::setContentVerticalAlignment(ControlContentVerticalAlignment alignment)
{
    Control::setContentVerticalAlignment(alignment);
    applyAlignment();
}

void TextField::applyAlignment()
{
    const Qt::Alignment vertical
        = contentVerticalAlignment() == ControlContentVerticalAlignment::Top ? Qt::AlignTop
                                                                             : Qt::AlignVCenter;
    // The mask drops any vertical flag that alignmentFor() returns, leaving the vertical place to
    // the control's own setting. Values other than Top are centred.
    m_lineEdit->setAlignment(
        (TextEditing::alignmentFor(m_textAlignment) & Qt::AlignHorizontal_Mask) | vertical);
}

bool TextField::isSecureTextEntry() const
{
    return m_lineEdit->echoMode() == QLineEdit::Password;
}

void TextField::setSecureTextEntry(bool secure)
{
    m_lineEdit->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

void TextField::setKeyboardType(KeyboardType type)
{
    m_traits.keyboardType = type;
    m_lineEdit->setInputMethodHints(TextEditing::hintsFor(m_traits));
}

void TextField::applyLook()
{
    TextEditing::applyLook(*m_lineEdit, m_font, m_textColor);
}

void TextField::frameDidChange(const Rect&)
{
    m_lineEdit->setGeometry(0, 0, widget()->width(), widget()->height());
}

bool TextField::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (m_delegate && !m_delegate->textFieldShouldBeginEditing(*this))
        return false;
    // The status is taken before the focus is set, so that the focus event finds the field already
    // first responder and the delegate is not asked twice.
    if (!takeFirstResponder())
        return false;
    m_lineEdit->setFocus(Qt::OtherFocusReason);
    if (m_delegate)
        m_delegate->textFieldDidBeginEditing(*this);
    return true;
}

bool TextField::resignFirstResponder()
{
    if (!giveUpFirstResponder())
        return true;
    m_lineEdit->clearFocus();
    if (m_delegate)
        m_delegate->textFieldDidEndEditing(*this);
    return true;
}

void TextField::userEdited(const std::string& newText)
{
    const QString before = QString::fromStdString(m_acceptedText);
    const QString after = QString::fromStdString(newText);
    const TextEditing::Change change = TextEditing::changeBetween(before, after);
    // Kept as a copy because the delegate may call setText() while it is asked; comparing with it
    // afterwards shows whether it did.
    const std::string accepted = m_acceptedText;
    if (m_delegate
        && !m_delegate->shouldChangeCharactersInRange(*this, change.range, change.replacement)) {
        // A delegate that refused may have set a text of its own: that one stays.
        if (m_acceptedText != accepted)
            return;
        // The range counts UTF-8 bytes but the cursor counts UTF-16 units, so the text up to the
        // range's end is converted and measured. Deleting the 2 of "é12" gives location 3 and
        // length 1: four bytes, three units, so the cursor returns behind the 2.
        const auto cursor = QString::fromStdString(
            accepted.substr(0, change.range.location + change.range.length))
                                .size();
        m_lineEdit->setText(before);
        m_lineEdit->setCursorPosition(int(cursor));
        return;
    }
    m_acceptedText = newText;
    // The texts differ when the delegate set another one but still allowed the edit; the edit then
    // wins. Equal text is left alone, since setting it would move the cursor.
    if (m_lineEdit->text() != after)
        m_lineEdit->setText(after);
    Foundation::NotificationCenter::defaultCenter().post(
        TextFieldTextDidChangeNotification, static_cast<const TextField*>(this));
}

void TextField::userPressedReturn()
{
    // The delegate's answer is not used.
    if (m_delegate)
        m_delegate->textFieldShouldReturn(*this);
}

} // namespace UIKit
