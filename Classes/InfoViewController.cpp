/*
 * Shows a fixed five-row page in which one row carries texts and another two buttons. For each row
 * the table asks for, textsForRow() supplies the content and an InfoCell displays it. A tap on a
 * button runs a method that passes a link to the application to open; the mail link is put
 * together from escaped parts at that moment.
 */
#include "InfoViewController.h"

#include "Foundation/Bundle.h"
#include "Foundation/Format.h"
#include "InfoCell.h"
#include "InfoSettings.h"
#include "UIKit/Application.h"
#include "UIKit/Button.h"
#include "UIKit/Color.h"
#include "UIKit/Image.h"
#include "UIKit/InterfaceRegistry.h"
#include "UIKit/Label.h"

#include <cstring>

void InfoViewController::registerInterfaceClass(UIKit::InterfaceRegistry& registry)
{
    registry.registerClass<InfoViewController>("InfoViewController", "TableViewController");
    // Only the outlet is registered; the button actions are wired in code when a cell is made.
    // Both names must match those used in the interface files.
    registry.addOutlet(
        "InfoViewController", "infoTableView", &InfoViewController::setInfoTableView);
}

std::string InfoViewController::addingPercentEscapes(std::string_view text)
{
    static constexpr char kept[] = "!#$&'()*+,-./:;=?@_~";
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char character : text) {
        // Unsigned, so that a byte above 127 gives a hex index from 0 to 15 and not a negative
        // one.
        const auto byte = static_cast<unsigned char>(character);
        const bool alphanumeric = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
            || (byte >= '0' && byte <= '9');
        // strchr also finds the string's closing zero, so a zero byte is ruled out first and
        // becomes %00.
        if (alphanumeric || (byte != 0 && std::strchr(kept, byte))) {
            escaped += character;
            continue;
        }
        escaped += '%';
        // High half first: a space, 0x20, gives "%20". The percent sign is not in the kept list,
        // so text that is already escaped gets escaped again, "%20" becoming "%2520".
        escaped += hex[byte >> 4];
        escaped += hex[byte & 15];
    }
    return escaped;
}

namespace {

struct RowTexts {
    std::string label1, label2, label3, label4;
    bool buttonsShown = false;
};

RowTexts textsForRow(int row)
{
    if (row == 2) {
        return { "Swarmlyte",
            Foundation::format(
                "Version %@", Foundation::Bundle::infoValue("CFBundleShortVersionString")),
            std::string(InfoSettings::kNoticeLine),
            std::string(InfoSettings::kSupportForumAddress) };
    }
    // Row 3 has the buttons and no text; rows 0, 1 and 4 stay blank.
    return { {}, {}, {}, {}, row == 3 };
}

} // namespace

InfoViewController::InfoViewController() = default;

// The subject is formatted before it is escaped: version 1.2 makes it end in " v1.2", which goes
// into the link as "%20v1.2".
std::string InfoViewController::supportMailLink()
{
    const std::string version = Foundation::Bundle::infoValue("CFBundleShortVersionString").text();
    const std::string subject = Foundation::format("%@ v%@", "Swarmlyte", version);
    return Foundation::format("mailto:?to=%@&subject=%@&body=%@",
        addingPercentEscapes(InfoSettings::kSupportEmailAddress), addingPercentEscapes(subject),
        addingPercentEscapes(""));
}

void InfoViewController::viewDidLoad()
{
    UIKit::TableViewController::viewDidLoad();
    tableView()->setBackgroundColor(
        UIKit::Color::colorWithPatternImage(UIKit::Image::named("alubackgrounddark.png")));
    tableView()->setSeparatorStyle(UIKit::TableViewCellSeparatorStyle::None);
}

int InfoViewController::numberOfSectionsInTableView(UIKit::TableView&)
{
    return 1;
}

int InfoViewController::numberOfRowsInSection(UIKit::TableView&, int)
{
    return 5;
}

std::shared_ptr<UIKit::TableViewCell> InfoViewController::cellForRowAtIndexPath(
    UIKit::TableView& tableView, const UIKit::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<InfoCell>(
        tableView.dequeueReusableCellWithIdentifier("InfoCell"));
    // Targets are added only to a new cell; a reused one still has them from its creation.
    if (!cell) {
        cell = std::make_shared<InfoCell>(UIKit::TableViewCellStyle::Default, "InfoCell");
        cell->contactButton()->addTarget(
            this, [this] { sendEmailTo(); }, UIKit::ControlEvent::TouchUpInside);
        cell->twitterButton()->addTarget(
            this, [this] { followMeOnTwitter(); }, UIKit::ControlEvent::TouchUpInside);
    }
    // Every text and both hidden flags are set on each call, because a reused cell may still show
    // row 2's texts or row 3's buttons.
    const RowTexts texts = textsForRow(indexPath.row());
    cell->label1()->setText(texts.label1);
    cell->label2()->setText(texts.label2);
    cell->label3()->setText(texts.label3);
    cell->label4()->setText(texts.label4);
    cell->contactButton()->setHidden(!texts.buttonsShown);
    cell->twitterButton()->setHidden(!texts.buttonsShown);
    return cell;
}

void InfoViewController::didSelectRowAtIndexPath(UIKit::TableView&, const UIKit::IndexPath&) { }

void InfoViewController::sendEmailTo()
{
    UIKit::Application::sharedApplication().openURL(Foundation::Value::url(supportMailLink()));
}

void InfoViewController::followMeOnTwitter()
{
    UIKit::Application::sharedApplication().openURL(
        Foundation::Value::url(InfoSettings::kSocialProfileAddress));
}
