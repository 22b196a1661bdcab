/*
 * Drives text fields and a text view through the Qt editors inside them and checks what a program
 * sees of it: the text, the delegate calls and the posted change notifications. The fixture puts
 * one field in a shown root view, finds the QLineEdit beneath it and records sender and text of
 * the changes posted while a test runs. Tests send keys to that line edit and compare the field,
 * the delegate's notes and those records. Delegates are locals of a test while the field belongs
 * to the fixture, so a test detaches its delegate before it returns.
 */
#include "Foundation/NotificationCenter.h"
#include "UIKit/Pasteboard.h"
#include "UIKit/TextField.h"
#include "UIKit/TextFieldDelegate.h"
#include "UIKit/TextView.h"
#include "UIKit/TextViewDelegate.h"

#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace UIKit;

namespace {

// Allows at most four characters, as the numeric fields of the settings screens do.
struct FourCharacters final : TextFieldDelegate {
    std::vector<std::pair<Range, std::string>> asked;
    int began = 0, ended = 0, returns = 0;
    bool shouldChangeCharactersInRange(
        TextField& field, Range range, const std::string& replacement) override
    {
        // Noted before the answer is worked out, so refused edits are listed too.
        asked.emplace_back(range, replacement);
        // This is the length after the edit. Typing "9" over one character of "1234" gives 4 + 1 -
        // 1 = 4 and passes; pasting "567" at the end of "x34" gives 3 + 3 - 0 = 6 and is refused.
        // Adding before subtracting keeps the unsigned sum from wrapping below zero.
        return field.text().size() + replacement.size() - range.length <= 4;
    }
    void textFieldDidBeginEditing(TextField&) override { ++began; }
    void textFieldDidEndEditing(TextField&) override { ++ended; }
    bool textFieldShouldReturn(TextField&) override
    {
        ++returns;
        return false;
    }
};

class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::make_shared<View>(Rect(0, 0, 320, 480));
        field = std::make_shared<TextField>(Rect(125, 11, 156, 21));
        root->addSubview(field);
        root->widget()->show();
        // The fixture's field is the only text field under the root at this point, so a search by
        // type finds its editor. The pointer is borrowed from the widget tree and is not to be
        // deleted.
        lineEdit = root->widget()->findChild<QLineEdit*>();
        // The default center outlives the fixture and the callback captures this, so TearDown has
        // to remove the observer under the same key.
        Foundation::NotificationCenter::defaultCenter().addObserver(
            this, TextFieldTextDidChangeNotification, [this](const Foundation::Notification& note) {
                senders.push_back(note.sender);
                // The sender comes as an untyped pointer, so this cast holds only if the poster
                // passed the address of the TextField itself. The text is read during the
                // callback, which shows that the field already holds the new text when the change
                // is posted.
                texts.push_back(static_cast<const TextField*>(note.sender)->text());
            });
    }
    void TearDown() override
    {
        Foundation::NotificationCenter::defaultCenter().removeObserver(this);
        root->widget()->hide();
    }
    std::shared_ptr<View> root;
    std::shared_ptr<TextField> field;
    QLineEdit* lineEdit = nullptr;
    std::vector<const void*> senders;
    std::vector<std::string> texts;
};

TEST_F(TextFieldTest, TypingPostsTheChangeWithTheFieldAsSender)
{
    ASSERT_NE(lineEdit, nullptr);
    field->setText("90");
    EXPECT_TRUE(senders.empty()) << "setting the text from code posts nothing";
    // The cursor stands after "90" once the text is set, so the two keys append, and each posts
    // its own change.
    QTest::keyClicks(lineEdit, "91");
    ASSERT_EQ(senders.size(), 2u);
    EXPECT_EQ(senders[0], static_cast<const TextField*>(field.get()));
    EXPECT_EQ(texts.back(), "9091");
}

TEST_F(TextFieldTest, TheDelegateSeesTheRangeAndMayRefuseTheEdit)
{
    FourCharacters delegate;
    field->setDelegate(&delegate);
    field->setText("12");
    // With the cursor between "1" and "2", the first key asks about position 1 with nothing
    // replaced, which is the range { 1, 0 }.
    lineEdit->setCursorPosition(1);
    QTest::keyClicks(lineEdit, "ab");
    EXPECT_EQ(field->text(), "1ab2");
    ASSERT_EQ(delegate.asked.size(), 2u);
    EXPECT_EQ(delegate.asked[0].first, (Range { 1, 0 }));
    EXPECT_EQ(delegate.asked[0].second, "a");
    // The text is four long already, so this key would make it 4 + 1 - 0 = 5.
    QTest::keyClicks(lineEdit, "c");
    EXPECT_EQ(field->text(), "1ab2") << "a fifth character is refused";
    EXPECT_EQ(senders.size(), 2u) << "a refused edit posts nothing";
    // The refused key must leave the cursor at 3, behind "b". Backspace then asks to replace the
    // one character at 2 with an empty string, and 4 + 0 - 1 = 3 is allowed.
    QTest::keyClick(lineEdit, Qt::Key_Backspace);
    EXPECT_EQ(delegate.asked.back().first, (Range { 2, 1 }));
    EXPECT_EQ(delegate.asked.back().second, "");
    EXPECT_EQ(field->text(), "1a2");
    field->setDelegate(nullptr);
}

TEST_F(TextFieldTest, TheRuleHoldsForTypingOverASelectionPastingAndCutting)
{
    FourCharacters delegate;
    field->setDelegate(&delegate);
    field->setKeyboardType(KeyboardType::NumberPad);
    field->setText("1234");
    // The arguments are start and length, so this selects just the "2".
    lineEdit->setSelection(1, 1);
    QTest::keyClicks(lineEdit, "9");
    EXPECT_EQ(field->text(), "1934") << "typing over a selected character keeps four";
    EXPECT_EQ(delegate.asked.back(), (std::pair { Range { 1, 1 }, std::string("9") }));
    lineEdit->setSelection(0, 2);
    // Two selected characters give way to one: 4 + 1 - 2 = 3.
    QTest::keyClicks(lineEdit, "x");
    EXPECT_EQ(field->text(), "x34")
        << "a number pad field takes any key the desktop's keyboard types";

    Pasteboard::generalPasteboard().setString("567");
    lineEdit->setCursorPosition(3);
    QTest::keyClick(lineEdit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "x34") << "a paste that would pass four characters is refused whole";
    EXPECT_EQ(delegate.asked.back(), (std::pair { Range { 3, 0 }, std::string("567") }));
    EXPECT_EQ(lineEdit->text(), "x34") << "the refused paste is not shown either";
    // The same paste passes now, because the selection is replaced: 3 + 3 - 3 = 3.
    lineEdit->selectAll();
    QTest::keyClick(lineEdit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "567") << "pasting over the whole text";
    lineEdit->setSelection(0, 2);
    QTest::keyClick(lineEdit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "7");
    // Neither the setText call nor the refused paste may appear here, which leaves two typed keys,
    // one paste and one cut.
    EXPECT_EQ(texts, (std::vector<std::string> { "1934", "x34", "567", "7" }))
        << "each accepted edit is posted";
    field->setDelegate(nullptr);
}

TEST_F(TextFieldTest, ContentSitsAtTheTopUnlessCentredAndTheKeyboardLookIsKept)
{
    EXPECT_EQ(field->contentVerticalAlignment(), ControlContentVerticalAlignment::Top);
    // The mask drops the horizontal flags, so only the vertical place is compared.
    EXPECT_EQ(lineEdit->alignment() & Qt::AlignVertical_Mask, Qt::AlignTop);
    field->setTextAlignment(TextAlignment::Right);
    field->setContentVerticalAlignment(ControlContentVerticalAlignment::Center);
    EXPECT_EQ(lineEdit->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    // Both settings end up in the line edit's single alignment value, so a change of one has to
    // carry the other over.
    field->setTextAlignment(TextAlignment::Left);
    EXPECT_EQ(lineEdit->alignment(), Qt::AlignLeft | Qt::AlignVCenter)
        << "the vertical place stays";
    field->setKeyboardAppearance(KeyboardAppearance::Alert);
    // Set after the appearance on purpose: choosing a keyboard type must not reset the look.
    field->setKeyboardType(KeyboardType::NumbersAndPunctuation);
    EXPECT_EQ(field->inputTraits().keyboardAppearance, KeyboardAppearance::Alert);
    EXPECT_EQ(field->inputTraits().keyboardType, KeyboardType::NumbersAndPunctuation);
}

TEST_F(TextFieldTest, ACentredLineSitsInTheMiddleOfATallField)
{
    const auto tall = std::make_shared<TextField>(Rect(0, 40, 40, 27));
    tall->setFont(Font::fontWithName("Helvetica", 14));
    // White text on a dark ground lets the lightness test below tell ink from background.
    tall->setTextColor(Color::whiteColor());
    tall->setText("1000");
    root->setBackgroundColor(Color::blackColor());
    root->addSubview(tall);
    // The first and last rows holding ink.
    const auto inkRows = [&] {
        EXPECT_TRUE(tall->renderToImage("/tmp/uikit-text-field.png"));
        const QImage image("/tmp/uikit-text-field.png");
        // The value -1 means no ink yet. The first row found stays while the last one moves down,
        // and one bright pixel settles a row. An image that fails to load has no rows and gives {
        // -1, -1 }.
        int first = -1, last = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y).lightness() > 128) {
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
            }
        }
        return std::pair { first, last };
    };
    const auto top = inkRows();
    tall->setContentVerticalAlignment(ControlContentVerticalAlignment::Center);
    const auto centred = inkRows();
    EXPECT_LT(top.first, 6);
    EXPECT_GT(centred.first, top.first + 2);
    // Row 26 is the lowest of 27, so 26 minus the last ink row counts the empty rows below, just
    // as the first ink row counts those above. Ink in rows 8 to 17 would give 8 and 9, within the
    // tolerance of 2.
    EXPECT_NEAR(centred.first, 27 - 1 - centred.second, 2)
        << "as far from the top as from the bottom";
}

TEST_F(TextFieldTest, RangesCountBytesOfTheUtf8Text)
{
    FourCharacters delegate;
    field->setDelegate(&delegate);
    field->setText("é");
    // The line edit counts this letter as one position, but it takes two bytes in UTF-8. Cursor
    // position 1 must therefore reach the delegate as location 2.
    lineEdit->setCursorPosition(1);
    QTest::keyClicks(lineEdit, "x");
    ASSERT_EQ(delegate.asked.size(), 1u);
    EXPECT_EQ(delegate.asked[0].first, (Range { 2, 0 }));
    field->setDelegate(nullptr);
}

TEST_F(TextFieldTest, FirstResponderBeginsAndEndsEditingOnce)
{
    FourCharacters delegate;
    field->setDelegate(&delegate);
    auto other = std::make_shared<TextField>(Rect(0, 40, 100, 21));
    root->addSubview(other);
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(View::currentFirstResponder(), field.get());
    // Asking again succeeds but must not report a second beginning.
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(delegate.began, 1);
    EXPECT_TRUE(other->becomeFirstResponder());
    EXPECT_EQ(delegate.ended, 1) << "the next field takes the focus away";
    EXPECT_TRUE(root->endEditing(true));
    EXPECT_EQ(View::currentFirstResponder(), nullptr);
    // The key goes straight to the line edit, so it arrives although no view is first responder
    // any more.
    QTest::keyClick(lineEdit, Qt::Key_Return);
    EXPECT_EQ(delegate.returns, 1);
    field->setDelegate(nullptr);
}

TEST_F(TextFieldTest, AFieldGoneWhileFirstResponderLeavesNoResponder)
{
    auto transient = std::make_shared<TextField>(Rect(0, 0, 10, 10));
    root->addSubview(transient);
    transient->becomeFirstResponder();
    transient->removeFromSuperview();
    // This drops the last reference, so the field is destroyed. The record of the current
    // responder must not keep pointing at it.
    transient.reset();
    EXPECT_EQ(View::currentFirstResponder(), nullptr);
}

TEST_F(TextFieldTest, SecureEntryHidesTheTypedText)
{
    field->setSecureTextEntry(true);
    EXPECT_EQ(lineEdit->echoMode(), QLineEdit::Password);
    field->setPlaceholder("Required");
    EXPECT_EQ(field->placeholder(), "Required");
}

TEST(TextView, TheDelegateHearsUserEditsOnly)
{
    struct Counting final : TextViewDelegate {
        int changes = 0;
        void textViewDidChange(TextView&) override { ++changes; }
    } delegate;
    auto view = std::make_shared<TextView>(Rect(10, 10, 280, 95));
    view->setDelegate(&delegate);
    view->setText("http://example.org/a.torrent");
    EXPECT_EQ(delegate.changes, 0);
    auto* editor = view->widget()->findChild<QPlainTextEdit*>();
    ASSERT_NE(editor, nullptr);
    // Setting the text leaves this editor's cursor at the start, so the key lands in front, unlike
    // in the single-line field.
    QTest::keyClicks(editor, "x");
    EXPECT_EQ(delegate.changes, 1);
    EXPECT_EQ(view->text(), "xhttp://example.org/a.torrent");
    view->setDelegate(nullptr);
}

} // namespace
