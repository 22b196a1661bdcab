/*
 * Exercises a SearchBar through Qt key and mouse events and through its own setters, checking what
 * reaches the delegate, the text and the drawn pixels. The fixture hosts the bar in a shown root
 * view; keys go to the QLineEdit found below the root's widget, and the resulting edits come back
 * through the RecordingDelegate. The look test uses no fixture: it grabs a lone bar into an image
 * and samples fixed positions, so its numbers are tied to a bar of 320 by 44 points.
 */
#include "MouseDriver.h"
#include "UIKit/SearchBar.h"
#include "UIKit/SearchBarDelegate.h"
#include "UIKit/TextField.h"

#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace UIKit;

namespace {

struct RecordingDelegate final : SearchBarDelegate {
    int began = 0;
    int searches = 0;
    std::vector<std::string> changes;
    // What the bar itself answers while the callback runs; equal to changes only if the bar stores
    // the new text before it tells the delegate.
    std::vector<std::string> textsSeenDuringChange;
    void searchBarTextDidBeginEditing(SearchBar&) override { ++began; }
    void textDidChange(SearchBar& bar, const std::string& text) override
    {
        changes.push_back(text);
        textsSeenDuringChange.push_back(bar.text());
    }
    void searchBarSearchButtonClicked(SearchBar&) override { ++searches; }
};

std::vector<TextField*> directTextFields(const View& view)
{
    std::vector<TextField*> fields;
    for (const auto& subview : view.subviews()) {
        if (auto* field = dynamic_cast<TextField*>(subview.get()))
            fields.push_back(field);
    }
    return fields;
}

class SearchBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::make_shared<View>(Rect(0, 0, 320, 480));
        bar = std::make_shared<SearchBar>(Rect(0, 0, 320, 44));
        bar->setDelegate(&delegate);
        root->addSubview(bar);
        root->widget()->show();
        // The search covers the whole widget tree, so the bar must already be added. It gives null
        // when there is no line edit, hence the assertion that opens the typing tests.
        lineEdit = root->widget()->findChild<QLineEdit*>();
    }
    void TearDown() override
    {
        // The first responder is asked of View itself, not of one tree, so editing is ended here
        // before the next test starts.
        root->endEditing(true);
        bar->setDelegate(nullptr);
        root->widget()->hide();
    }
    RecordingDelegate delegate;
    std::shared_ptr<View> root;
    std::shared_ptr<SearchBar> bar;
    QLineEdit* lineEdit = nullptr;
};

TEST_F(SearchBarTest, EveryEditTypedIsReportedWithTheNewText)
{
    ASSERT_NE(lineEdit, nullptr);
    QTest::keyClicks(lineEdit, "Ubu");
    QTest::keyClick(lineEdit, Qt::Key_Backspace);
    // Each report carries the whole text, not the key pressed, and the deletion counts as an edit:
    // three letters and one backspace give four entries.
    EXPECT_EQ(delegate.changes, (std::vector<std::string> { "U", "Ub", "Ubu", "Ub" }));
    EXPECT_EQ(delegate.textsSeenDuringChange, delegate.changes)
        << "the bar's text is already the new one";
    EXPECT_EQ(bar->text(), "Ub");
}

TEST_F(SearchBarTest, SettingTheTextFromCodeTellsNobody)
{
    ASSERT_NE(lineEdit, nullptr);
    QTest::keyClicks(lineEdit, "a");
    // The typed letter has shown that the delegate is connected, so its silence after both setText
    // calls means something.
    bar->setText("");
    EXPECT_EQ(bar->text(), "");
    EXPECT_EQ(lineEdit->text(), "");
    bar->setText("debian");
    EXPECT_EQ(lineEdit->text(), "debian");
    EXPECT_EQ(delegate.changes, (std::vector<std::string> { "a" }));
}

TEST_F(SearchBarTest, ReturnClicksTheSearchButtonWithoutChangingTheText)
{
    ASSERT_NE(lineEdit, nullptr);
    QTest::keyClicks(lineEdit, "iso");
    QTest::keyClick(lineEdit, Qt::Key_Return);
    // Qt tells the main Return key from the keypad's Enter; both must search, and neither may add
    // to the three changes from typing.
    QTest::keyClick(lineEdit, Qt::Key_Enter);
    EXPECT_EQ(delegate.searches, 2);
    EXPECT_EQ(delegate.changes.size(), 3u);
    EXPECT_EQ(bar->text(), "iso");
}

TEST_F(SearchBarTest, BecomingFirstResponderBeginsEditingOnce)
{
    EXPECT_TRUE(bar->canBecomeFirstResponder());
    EXPECT_TRUE(bar->becomeFirstResponder());
    EXPECT_TRUE(bar->isFirstResponder());
    const auto fields = directTextFields(*bar);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(View::currentFirstResponder(), fields[0]) << "the field holds the focus";
    // Asking again during the same session succeeds without a second report; the count reaches 2
    // only after resigning and starting over.
    EXPECT_TRUE(bar->becomeFirstResponder());
    EXPECT_EQ(delegate.began, 1);
    EXPECT_TRUE(bar->resignFirstResponder());
    EXPECT_FALSE(bar->isFirstResponder());
    EXPECT_EQ(View::currentFirstResponder(), nullptr);
    EXPECT_TRUE(bar->becomeFirstResponder());
    EXPECT_EQ(delegate.began, 2) << "each new editing session begins again";
}

TEST_F(SearchBarTest, AClickIntoTheFieldBeginsEditing)
{
    // Qt gives keyboard focus within the active window, so the click waits for activation. The
    // point clicked is the middle of the bar.
    root->widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root->widget()));
    MouseDriver(*root).click({ 160, 22 });
    EXPECT_EQ(delegate.began, 1);
    EXPECT_TRUE(bar->isFirstResponder());
}

TEST_F(SearchBarTest, ItsFieldIsADirectSubviewThatKeepsItsTraits)
{
    const auto fields = directTextFields(*bar);
    ASSERT_EQ(fields.size(), 1u);
    fields[0]->setKeyboardAppearance(KeyboardAppearance::Alert);
    EXPECT_EQ(fields[0]->inputTraits().keyboardAppearance, KeyboardAppearance::Alert);
    bar->setAutocorrectionType(TextAutocorrectionType::No);
    EXPECT_EQ(bar->autocorrectionType(), TextAutocorrectionType::No);
    EXPECT_EQ(fields[0]->inputTraits().autocorrectionType, TextAutocorrectionType::No);
    EXPECT_EQ(fields[0]->inputTraits().returnKeyType, ReturnKeyType::Search);
    const Rect frame = fields[0]->frame();
    EXPECT_GT(frame.x(), 20) << "the magnifier sits before the text";
    EXPECT_LE(frame.maxX(), 320);
    EXPECT_GE(frame.y(), 0);
    EXPECT_LE(frame.maxY(), 44);
}

// The bar's colour just inside its top edge, beside the field and inside the field's rounded shape.
struct BarLook {
    const char* name;
    Color tint;
    // Upper limit for the strongest of red, green and blue: 230 keeps the default bar off white,
    // 70 keeps the black one dark.
    int maximumBarComponent;
    bool blueish;
};

class SearchBarLook : public ::testing::TestWithParam<BarLook> { };

TEST_P(SearchBarLook, TheBarFollowsItsTintAroundAWhiteField)
{
    auto bar = std::make_shared<SearchBar>(Rect(0, 0, 320, 44));
    bar->setTintColor(GetParam().tint);
    bar->setText("ubuntu");
    const QImage image = bar->widget()->grab().toImage();
    const QColor beside = image.pixelColor(2, 22);
    EXPECT_LE(
        std::max({ beside.red(), beside.green(), beside.blue() }), GetParam().maximumBarComponent)
        << beside.name().toStdString();
    // Blue must lead red by more than 10 to count, so 200 against 195 is not blueish. An unwanted
    // lead fails as well.
    EXPECT_EQ(beside.blue() > beside.red() + 10, GetParam().blueish) << beside.name().toStdString();
    EXPECT_EQ(image.pixelColor(300, 22), QColor(Qt::white)) << "inside the field, past the text";
    int darkest = 255;
    for (int y = 12; y < 32; ++y) {
        for (int x = 12; x < 30; ++x)
            darkest = std::min(darkest, image.pixelColor(x, y).red());
    }
    EXPECT_LT(darkest, 160) << "the magnifier is drawn at the start of the field";
    // Inside the field's rounded shape, which spans about y = 7 to 37.
    int top = 44, bottom = -1;
    for (int y = 9; y < 36; ++y) {
        // Starts right of the area searched for the magnifier, so the icon's dark pixels do not
        // count as text.
        for (int x = 32; x < 120; ++x) {
            if (image.pixelColor(x, y).red() < 100) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    EXPECT_NEAR((top + bottom) / 2.0, 22, 3) << "the text sits in the middle of the field";
}

INSTANTIATE_TEST_SUITE_P(Tints, SearchBarLook,
    ::testing::Values(BarLook { "Default", Color::clearColor(), 230, true },
        BarLook { "Black", Color::blackColor(), 70, false }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
