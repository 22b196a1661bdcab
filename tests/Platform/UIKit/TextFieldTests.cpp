#include "Foundation/NotificationCenter.h"
#include "UIKit/TextField.h"
#include "UIKit/TextFieldDelegate.h"
#include "UIKit/TextView.h"
#include "UIKit/TextViewDelegate.h"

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
    bool shouldChangeCharactersInRange(TextField& field, Range range, const std::string& replacement) override
    {
        asked.emplace_back(range, replacement);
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
        lineEdit = root->widget()->findChild<QLineEdit*>();
        Foundation::NotificationCenter::defaultCenter().addObserver(this, TextFieldTextDidChangeNotification,
            [this](const Foundation::Notification& note) {
                senders.push_back(note.sender);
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
    lineEdit->setCursorPosition(1);
    QTest::keyClicks(lineEdit, "ab");
    EXPECT_EQ(field->text(), "1ab2");
    ASSERT_EQ(delegate.asked.size(), 2u);
    EXPECT_EQ(delegate.asked[0].first, (Range { 1, 0 }));
    EXPECT_EQ(delegate.asked[0].second, "a");
    QTest::keyClicks(lineEdit, "c");
    EXPECT_EQ(field->text(), "1ab2") << "a fifth character is refused";
    EXPECT_EQ(senders.size(), 2u) << "a refused edit posts nothing";
    QTest::keyClick(lineEdit, Qt::Key_Backspace);
    EXPECT_EQ(delegate.asked.back().first, (Range { 2, 1 }));
    EXPECT_EQ(delegate.asked.back().second, "");
    EXPECT_EQ(field->text(), "1a2");
    field->setDelegate(nullptr);
}

TEST_F(TextFieldTest, RangesCountBytesOfTheUtf8Text)
{
    FourCharacters delegate;
    field->setDelegate(&delegate);
    field->setText("é");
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
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(delegate.began, 1);
    EXPECT_TRUE(other->becomeFirstResponder());
    EXPECT_EQ(delegate.ended, 1) << "the next field takes the focus away";
    EXPECT_TRUE(root->endEditing(true));
    EXPECT_EQ(View::currentFirstResponder(), nullptr);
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
    QTest::keyClicks(editor, "x");
    EXPECT_EQ(delegate.changes, 1);
    EXPECT_EQ(view->text(), "xhttp://example.org/a.torrent");
    view->setDelegate(nullptr);
}

} // namespace
