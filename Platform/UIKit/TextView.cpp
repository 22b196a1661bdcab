/*
 * Shows a scrolling plain-text editor as a view and passes its events on to a delegate. The
 * editor's document is the sole store of the text, so a change has already happened when the
 * delegate hears of it and cannot be refused. The editor reports changes made by code as well as
 * by the user; a flag raised in setText() tells them apart. Keyboard focus and first-responder
 * status are kept together from either side.
 */
#include "UIKit/TextView.h"

#include "TextEditing_p.h"
#include "UIKit/TextViewDelegate.h"

#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace UIKit {

namespace {
class PlainTextEdit final : public QPlainTextEdit {
public:
    PlainTextEdit(TextView* view, QWidget* parent)
        : QPlainTextEdit(parent)
        , m_view(view)
    {
    }
    void forget() { m_view = nullptr; }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QPlainTextEdit::focusInEvent(event);
        // Focus set by becomeFirstResponder() arrives here too; the test keeps it from starting
        // over.
        if (m_view && !m_view->isFirstResponder())
            m_view->becomeFirstResponder();
    }

private:
    TextView* m_view;
};
}

TextView::TextView()
    : TextView(Rect())
{
}

TextView::TextView(const Rect& frame)
    : View(frame)
    , m_editor(new PlainTextEdit(this, widget()))
{
    // A scrolling text: the editor fills the widget, which must be no larger than the view.
    setClipsToBounds(true);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->setGeometry(0, 0, int(frame.width()), int(frame.height()));
    // Leaves 8 pixels between the text and the document's edges.
    m_editor->document()->setDocumentMargin(8);
    QObject::connect(m_editor, &QPlainTextEdit::textChanged, m_editor, [this] { userEdited(); });
    setBackgroundColor(Color::whiteColor());
    applyLook();
}

TextView::~TextView()
{
    // The editor belongs to the view's widget and outlives this body, so both its pointer to the
    // view and its signal connection are cut first.
    static_cast<PlainTextEdit*>(m_editor)->forget();
    m_editor->disconnect();
}

std::string TextView::text() const
{
    return m_editor->toPlainText().toStdString();
}

void TextView::setText(const std::string& text)
{
    // setPlainText() emits textChanged before it returns, so holding the flag across the call is
    // enough to keep userEdited() quiet.
    m_settingText = true;
    m_editor->setPlainText(QString::fromStdString(text));
    m_settingText = false;
}

void TextView::setFont(const Font& font)
{
    m_font = font;
    applyLook();
}

void TextView::setTextColor(const Color& color)
{
    m_textColor = color;
    applyLook();
}

void TextView::setTextAlignment(TextAlignment alignment)
{
    // The option is copied, altered and set back so that its other settings, such as the wrap
    // mode, survive.
    QTextOption option = m_editor->document()->defaultTextOption();
    option.setAlignment(TextEditing::alignmentFor(alignment) & Qt::AlignHorizontal_Mask);
    m_editor->document()->setDefaultTextOption(option);
}

bool TextView::isEditable() const
{
    return !m_editor->isReadOnly();
}

void TextView::setEditable(bool editable)
{
    m_editor->setReadOnly(!editable);
}

void TextView::setKeyboardType(KeyboardType type)
{
    m_traits.keyboardType = type;
    m_editor->setInputMethodHints(TextEditing::hintsFor(m_traits));
}

void TextView::setAutocorrectionType(TextAutocorrectionType type)
{
    m_traits.autocorrectionType = type;
    m_editor->setInputMethodHints(TextEditing::hintsFor(m_traits));
}

void TextView::applyLook()
{
    TextEditing::applyLook(*m_editor, m_font, m_textColor);
}

void TextView::frameDidChange(const Rect&)
{
    m_editor->setGeometry(0, 0, widget()->width(), widget()->height());
}

bool TextView::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    // Must come before setFocus(), whose focus event would otherwise call this method again.
    if (!takeFirstResponder())
        return false;
    m_editor->setFocus(Qt::OtherFocusReason);
    if (m_delegate)
        m_delegate->textViewDidBeginEditing(*this);
    return true;
}

bool TextView::resignFirstResponder()
{
    // When there is no status to give up, the answer is still true, but the focus stays as it is
    // and the delegate is not told.
    if (!giveUpFirstResponder())
        return true;
    m_editor->clearFocus();
    if (m_delegate)
        m_delegate->textViewDidEndEditing(*this);
    return true;
}

void TextView::userEdited()
{
    if (!m_settingText && m_delegate)
        m_delegate->textViewDidChange(*this);
}

} // namespace UIKit
