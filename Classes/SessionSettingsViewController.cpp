/*
 * Shows the daemon's session settings as an editable table and sends them back on Apply. Loading
 * registers observers and requests the settings; each answer becomes a fresh row model, from which
 * the cells are built. Edits are written into that model as they happen, with the row found by
 * control tag, so Apply reads the model and not the controls. One fixed list of row specs drives
 * all of this, and Apply and the tag lookup pair specs and model by index, so both must keep the
 * same order.
 */
#include "SessionSettingsViewController.h"

#include "BTServerRequest.h"
#include "FormLook.h"
#include "InterfaceClasses.h"
#include "SessionSettingsViewControllerDelegate.h"

#include "Foundation/Decimal.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/TextLength.h"
#include "Foundation/TextScanning.h"
#include "UIKit/Application.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/Image.h"
#include "UIKit/InterfaceOwnerOutlets.h"
#include "UIKit/InterfaceRegistry.h"
#include "UIKit/KeyboardNotifications.h"
#include "UIKit/Label.h"
#include "UIKit/NavigationBar.h"
#include "UIKit/Switch.h"
#include "UIKit/TableView.h"
#include "UIKit/TextField.h"
#include "UIKit/Window.h"
#include "Views/GroupedCellBackgroundView.h"
#include "Views/ProgressOverlay.h"

#include <string_view>

using namespace UIKit;
using Foundation::Value;

namespace {

constexpr double kRefreshingMinShowTime = 0.3;
constexpr int kMaximumFieldLength = 4;
constexpr std::string_view kSeedRatioKey = "seedRatioLimit";

// Describes one table row. The tag names its control, and isSwitch must agree with that control's
// type, because rowForTag matches on both.
struct RowSpec {
    const char* label;
    int tag;
    bool isSwitch;
    // The answer's key and the session-set argument.
    const char* key;
    const Value& (SessionGetInfo::*recordField)() const;
    const char* suffix;
};

struct SectionSpec {
    const char* title;
    const char* footer;
    std::vector<RowSpec> rows;
};

// Built on the first call and then reused. A row's place here is both its place on screen and its
// index in m_dataSourceArray. The two seed-ratio rows share a label but differ in key, tag and
// kind.
const std::vector<SectionSpec>& sectionSpecs()
{
    static const std::vector<SectionSpec> specs {
        { "Global bandwidth limits", "",
            {
                { "Download rate", 3, false, "speed-limit-down", &SessionGetInfo::speedLimitDown,
                    "KB/s" },
                { "Download limit enabled", 1, true, "speed-limit-down-enabled",
                    &SessionGetInfo::speedLimitDownEnabled, "" },
                { "Upload rate", 4, false, "speed-limit-up", &SessionGetInfo::speedLimitUp,
                    "KB/s" },
                { "Upload limit enabled", 2, true, "speed-limit-up-enabled",
                    &SessionGetInfo::speedLimitUpEnabled, "" },
            } },
        { "Speed limit mode", "When enabled Speed Limit overrides the global bandwidth limits",
            {
                { "Speed limit", 5, true, "alt-speed-enabled", &SessionGetInfo::altSpeedEnabled,
                    "" },
                { "Download rate", 6, false, "alt-speed-down", &SessionGetInfo::altSpeedDown,
                    "KB/s" },
                { "Upload rate", 7, false, "alt-speed-up", &SessionGetInfo::altSpeedUp, "KB/s" },
            } },
        { "Ratio control", "",
            {
                { "Seed ratio limit", 9, false, "seedRatioLimit", &SessionGetInfo::seedRatioLimit,
                    "" },
                { "Seed ratio limit", 8, true, "seedRatioLimited",
                    &SessionGetInfo::seedRatioLimited, "" },
            } },
    };
    return specs;
}

// Gives a shared pointer that joins the member's ownership instead of starting a second count, so
// the control must already be held by a shared_ptr.
std::shared_ptr<Control> owned(Control& control)
{
    return std::static_pointer_cast<Control>(control.shared_from_this());
}

} // namespace

// Interface files refer to the class, outlets and actions by these strings, so they must stay in
// step with those files even when a C++ method is renamed.
void SessionSettingsViewController::registerInterfaceClass(InterfaceRegistry& registry)
{
    using Screen = SessionSettingsViewController;
    const std::string name = "SessionSettingsViewController";
    registerOwnBarScreenClass<Screen>(registry, name);
    registry.addOutlet(name, "sessionSettingsView", &Screen::setSessionSettingsView);
    registry.addOutlet(name, "applyServerButton", &Screen::setApplyServerButton);
    registry.addOutlet(name, "cancelServerButton", &Screen::setCancelServerButton);
    addActionOutlet(registry, name, "applyServer:", &Screen::applyServer);
    addActionOutlet(registry, name, "cancelServer:", &Screen::cancelServer);
}

SessionSettingsViewController::SessionSettingsViewController(
    std::string nibName, BTServerRequest& btRequest)
    : ViewController(std::move(nibName))
    , m_btreq(&btRequest)
{
    // The screen's own file loads with its view.
    registerInterfaceClasses();
}

// Detaches the screen from shared objects that hold a plain pointer to it and may outlive it. The
// one removeObserver call covers the five observers added in this file.
SessionSettingsViewController::~SessionSettingsViewController()
{
    Foundation::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_sessionSettingsView) {
        m_sessionSettingsView->setDataSource(nullptr);
        m_sessionSettingsView->setDelegate(nullptr);
    }
    // Reads the members directly, since calling fieldCtl1() and its siblings here would create
    // controls that were never needed.
    for (auto* field : { m_fieldCtl1.get(), m_fieldCtl2.get(), m_fieldCtl3.get(), m_fieldCtl4.get(),
             m_fieldCtl5.get() }) {
        if (field)
            field->setDelegate(nullptr);
    }
    for (auto* control :
        { m_switchCtl1.get(), m_switchCtl2.get(), m_switchCtl3.get(), m_switchCtl4.get() }) {
        if (control)
            control->removeTarget(this);
    }
    // The key window would otherwise keep an overlay that nobody hides.
    if (m_hud) {
        m_hud->setDelegate(nullptr);
        m_hud->removeFromSuperview();
    }
}

void SessionSettingsViewController::setApplyServerButton(std::shared_ptr<BarButtonItem> button)
{
    m_applyServerButton = std::move(button);
}

void SessionSettingsViewController::setCancelServerButton(std::shared_ptr<BarButtonItem> button)
{
    m_cancelServerButton = std::move(button);
}

void SessionSettingsViewController::setSessionSettingsView(std::shared_ptr<TableView> tableView)
{
    m_sessionSettingsView = std::move(tableView);
    m_sessionSettingsView->setDataSource(this);
    m_sessionSettingsView->setDelegate(this);
}

// Creates the switch in the caller's member on first use and returns that same one afterwards, so
// its change handler is attached only once.
Switch& SessionSettingsViewController::makeSwitch(std::shared_ptr<Switch>& control, int tag)
{
    if (!control) {
        control = std::make_shared<Switch>(Rect(198, 12, 94, 27));
        control->setBackgroundColor(Color::clearColor());
        control->setTag(tag);
        // A plain pointer is captured because a shared one, stored in the switch's own handler,
        // would keep the switch alive.
        Switch* sender = control.get();
        control->addTarget(
            this, [this, sender] { switchAction(*sender); }, ControlEvent::ValueChanged);
    }
    return *control;
}

TextField& SessionSettingsViewController::makeField(std::shared_ptr<TextField>& control, int tag)
{
    if (!control) {
        control = std::make_shared<TextField>(Rect(198, 12, 40, 27));
        control->setBackgroundColor(Color::clearColor());
        control->setTextColor(formValueColor());
        control->setTextAlignment(TextAlignment::Right);
        control->setFont(Font::fontWithName("Helvetica", 14));
        control->setKeyboardAppearance(KeyboardAppearance::Alert);
        // Tag 9 is the seed ratio, which needs a decimal point; the number pad offers digits only,
        // enough for whole-number rates.
        control->setKeyboardType(
            tag == 9 ? KeyboardType::NumbersAndPunctuation : KeyboardType::NumberPad);
        control->setDelegate(this);
        control->setTag(tag);
    }
    return *control;
}

// Tags run from 1 to 9 across both kinds of control, while the accessor names count each kind
// separately: fieldCtl1 has tag 3, switchCtl3 tag 5. They must agree with controlForTag and the
// row specs.
Switch& SessionSettingsViewController::switchCtl1()
{
    return makeSwitch(m_switchCtl1, 1);
}
Switch& SessionSettingsViewController::switchCtl2()
{
    return makeSwitch(m_switchCtl2, 2);
}
TextField& SessionSettingsViewController::fieldCtl1()
{
    return makeField(m_fieldCtl1, 3);
}
TextField& SessionSettingsViewController::fieldCtl2()
{
    return makeField(m_fieldCtl2, 4);
}
Switch& SessionSettingsViewController::switchCtl3()
{
    return makeSwitch(m_switchCtl3, 5);
}
TextField& SessionSettingsViewController::fieldCtl3()
{
    return makeField(m_fieldCtl3, 6);
}
TextField& SessionSettingsViewController::fieldCtl4()
{
    return makeField(m_fieldCtl4, 7);
}
Switch& SessionSettingsViewController::switchCtl4()
{
    return makeSwitch(m_switchCtl4, 8);
}
TextField& SessionSettingsViewController::fieldCtl5()
{
    return makeField(m_fieldCtl5, 9);
}

// Creates the control if needed, so building the first model makes all nine. Anything outside 1 to
// 8 yields the seed-ratio field, so a new tag needs its own case.
std::shared_ptr<Control> SessionSettingsViewController::controlForTag(int tag)
{
    switch (tag) {
    case 1:
        return owned(switchCtl1());
    case 2:
        return owned(switchCtl2());
    case 3:
        return owned(fieldCtl1());
    case 4:
        return owned(fieldCtl2());
    case 5:
        return owned(switchCtl3());
    case 6:
        return owned(fieldCtl3());
    case 7:
        return owned(fieldCtl4());
    case 8:
        return owned(switchCtl4());
    default:
        return owned(fieldCtl5());
    }
}

// Finds the tag's position in the specs and returns the model row at that position: tag 6 as a
// field is section 1, row 1. Null before the first answer or when the kind does not match. The
// pointer is valid only until the next answer replaces the model.
SessionSettingsViewController::Row* SessionSettingsViewController::rowForTag(
    int tag, bool switchRow)
{
    const auto& specs = sectionSpecs();
    for (std::size_t section = 0; section < specs.size() && section < m_dataSourceArray.size();
         ++section) {
        const auto& rows = specs[section].rows;
        for (std::size_t row = 0; row < rows.size(); ++row) {
            if (rows[row].tag == tag && rows[row].isSwitch == switchRow)
                return &m_dataSourceArray[section].controls.at(row);
        }
    }
    return nullptr;
}

void SessionSettingsViewController::registerForKeyboardNotifications()
{
    auto& center = Foundation::NotificationCenter::defaultCenter();
    center.addObserver(this, KeyboardDidShowNotification,
        [this](const Foundation::Notification& notification) { keyboardWasShown(notification); });
    center.addObserver(this, KeyboardWillHideNotification,
        [this](const Foundation::Notification& notification) { keyboardWillHide(notification); });
    center.addObserver(this, TextFieldTextDidChangeNotification,
        [this](const Foundation::Notification& notification) {
            textFieldTextDidChange(notification);
        });
}

// The observers and the overlay are in place before requestSessionGet, so even an answer that came
// at once would fill the table and hide the overlay.
void SessionSettingsViewController::viewDidLoad()
{
    registerForKeyboardNotifications();
    if (m_sessionSettingsView)
        m_sessionSettingsView->setBackgroundColor(
            Color::colorWithPatternImage(Image::named("alubackgrounddark.png")));

    auto& center = Foundation::NotificationCenter::defaultCenter();
    center.addObserver(
        this, std::to_string(kTagSessionGet), [this](const Foundation::Notification& notification) {
            getResponseSessionGet(notification);
        });
    center.addObserver(
        this, std::to_string(kTagRequestFailed), [this](const Foundation::Notification&) {
            if (m_hud)
                m_hud->hide(true);
        });

    const std::shared_ptr<Window> keyWindow = Application::sharedApplication().keyWindow();
    // Without a key window (nothing on screen yet) the overlay covers this screen instead.
    const std::shared_ptr<View> host = keyWindow ? std::shared_ptr<View>(keyWindow) : view();
    m_hud = std::make_shared<Views::ProgressOverlay>(*host);
    m_hud->setDelegate(this);
    m_hud->setMinShowTime(kRefreshingMinShowTime);
    m_hud->setLabelText("Refreshing");
    host->addSubview(m_hud);
    m_hud->show(true);

    m_btreq->requestSessionGet();
    ViewController::viewDidLoad();
}

void SessionSettingsViewController::viewWillAppear(bool animated)
{
    if (m_hud && m_hud->superview())
        m_hud->superview()->bringSubviewToFront(m_hud.get());
    ViewController::viewWillAppear(animated);
}

void SessionSettingsViewController::viewWillDisappear(bool animated)
{
    if (m_applyServerButton)
        m_applyServerButton->setEnabled(false);
    ViewController::viewWillDisappear(animated);
}

// Removal comes first, while m_hud still holds a reference; after the reset the overlay may be
// gone and must not be touched. The comparison keeps another overlay's callback from dropping the
// current one.
void SessionSettingsViewController::hudWasHidden(Views::ProgressOverlay& overlay)
{
    overlay.removeFromSuperview();
    if (m_hud.get() == &overlay)
        m_hud.reset();
}

// Rebuilds the whole model, so edits not yet applied are replaced too, while the controls stay the
// same objects. An answer of 100 for speed-limit-down becomes the text 100 with the suffix KB/s.
void SessionSettingsViewController::getResponseSessionGet(
    const Foundation::Notification& notification)
{
    if (m_hud)
        m_hud->hide(true);
    m_sessionGetInfo.fillFromArguments(notification.object);

    std::vector<Section> model;
    for (const SectionSpec& spec : sectionSpecs()) {
        Section section { spec.title, spec.footer, {} };
        for (const RowSpec& rowSpec : spec.rows) {
            Row row { rowSpec.label, controlForTag(rowSpec.tag), {}, {} };
            const Value& recorded = (m_sessionGetInfo.*rowSpec.recordField)();
            // A setting that the answer lacks or sends as null leaves the row's value absent and
            // its suffix empty, so no unit is drawn.
            if (!recorded.isAbsent() && !recorded.isNull()) {
                row.value = rowSpec.isSwitch ? recorded : Value(recorded.text());
                row.suffix = rowSpec.suffix;
            }
            section.controls.push_back(std::move(row));
        }
        model.push_back(std::move(section));
    }
    m_dataSourceArray = std::move(model);
    if (m_sessionSettingsView)
        m_sessionSettingsView->reloadData();
}

void SessionSettingsViewController::enableApply()
{
    if (m_applyServerButton)
        m_applyServerButton->setEnabled(true);
}

// The flip is stored as text, which applyServer turns back into a number. Before the first answer
// there is no row to write.
void SessionSettingsViewController::switchAction(Switch& sender)
{
    if (Row* row = rowForTag(sender.tag(), true))
        row->value = sender.isOn() ? "1" : "0";
    enableApply();
}

// The field's full text is copied to its row at each change, because applyServer and a rebuilt
// cell read the row, not the field.
void SessionSettingsViewController::textFieldTextDidChange(
    const Foundation::Notification& notification)
{
    // Any field's change enables Apply, but only this screen's own fields write their rows:
    // another screen's field may carry one of these tags.
    for (auto* field : { m_fieldCtl1.get(), m_fieldCtl2.get(), m_fieldCtl3.get(), m_fieldCtl4.get(),
             m_fieldCtl5.get() }) {
        if (field && field == notification.sender) {
            if (Row* row = rowForTag(field->tag(), false))
                row->value = field->text();
        }
    }
    enableApply();
}

// Works out the length after the edit. Replacing two characters of 1500 with one gives 4 - 2 + 1 =
// 3, accepted; appending a digit gives 4 - 0 + 1 = 5, refused. A field filled with 10000 by an
// answer still accepts the deletion of one digit, since 4 remain.
bool SessionSettingsViewController::shouldChangeCharactersInRange(
    TextField& textField, Range range, const std::string& replacement)
{
    const std::string text = textField.text();
    // An insertion at the end has a location equal to the size and replaces nothing; the check
    // also keeps substr from throwing when the location lies beyond the text.
    const std::string replaced
        = range.location < text.size() ? text.substr(range.location, range.length) : std::string();
    const int length = Foundation::textLength(text) - Foundation::textLength(replaced)
        + Foundation::textLength(replacement);
    return length <= kMaximumFieldLength;
}

bool SessionSettingsViewController::textFieldShouldReturn(TextField&)
{
    return false;
}

// The flag makes a repeated notification do nothing; without it a table 416 high and a keyboard
// 216 high would give 200, then -16.
void SessionSettingsViewController::keyboardWasShown(const Foundation::Notification& notification)
{
    if (m_keyboardShown || !m_sessionSettingsView)
        return;
    Rect frame = m_sessionSettingsView->frame();
    frame.size.height -= keyboardFrame(notification.object, KeyboardFrameBeginUserInfoKey).height();
    m_sessionSettingsView->setFrame(frame);
    m_keyboardShown = true;
}

// Adds the keyboard's height back, 200 + 216 = 416 in the same example, and clears the flag so the
// next showing shrinks the table again.
void SessionSettingsViewController::keyboardWillHide(const Foundation::Notification& notification)
{
    if (!m_sessionSettingsView)
        return;
    Rect frame = m_sessionSettingsView->frame();
    frame.size.height += keyboardFrame(notification.object, KeyboardFrameEndUserInfoKey).height();
    m_sessionSettingsView->setFrame(frame);
    m_keyboardShown = false;
}

// Sends all nine settings, changed or not, in one dictionary built from the model. A rate typed as
// 150 goes out as an integer; only the ratio goes out as a decimal.
void SessionSettingsViewController::applyServer()
{
    // Before the first answer there are no values to send, and zeros would overwrite the daemon's.
    if (m_dataSourceArray.empty())
        return;
    Value arguments = Value::dictionary();
    const auto& specs = sectionSpecs();
    for (std::size_t section = 0; section < specs.size(); ++section) {
        const auto& rows = specs[section].rows;
        for (std::size_t index = 0; index < rows.size(); ++index) {
            // Plain indexing relies on a non-empty model having been built from these same specs,
            // row for row.
            const Value& value = m_dataSourceArray[section].controls[index].value;
            // Compares the whole key by content, so seedRatioLimited takes the integer branch. An
            // integer could not hold the fraction of a ratio such as 1.5.
            if (rows[index].key == kSeedRatioKey)
                arguments.set(rows[index].key,
                    Value::decimal(Foundation::Decimal::fromFloat(
                        Foundation::TextScanning::floatPrefix(value.text()))));
            else
                arguments.set(rows[index].key, Value::integer(value.intValue()));
        }
    }
    const bool speedLimitMode = arguments["alt-speed-enabled"].intValue() == 1;
    m_btreq->requestSessionSet(arguments);
    // The delegate is called last because it may dismiss this screen, after which no member should
    // be used.
    if (m_delegate)
        m_delegate->didClickApply(speedLimitMode);
}

void SessionSettingsViewController::cancelServer()
{
    if (m_delegate)
        m_delegate->didClickCancel();
}

int SessionSettingsViewController::numberOfSectionsInTableView(TableView&)
{
    return int(m_dataSourceArray.size());
}

int SessionSettingsViewController::numberOfRowsInSection(TableView&, int section)
{
    if (section < 0 || std::size_t(section) >= m_dataSourceArray.size())
        return 0;
    return int(m_dataSourceArray[std::size_t(section)].controls.size());
}

// Builds a new cell on each call and moves the row's long-lived control into it, since a view has
// one superview at a time.
std::shared_ptr<TableViewCell> SessionSettingsViewController::cellForRowAtIndexPath(
    TableView&, const IndexPath& indexPath)
{
    const Section& section = m_dataSourceArray.at(std::size_t(indexPath.section()));
    const Row& row = section.controls.at(std::size_t(indexPath.row()));

    auto cell = std::make_shared<TableViewCell>(
        TableViewCellStyle::Default, "AddServerViewControllerCellID");
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    auto background = std::make_shared<Views::GroupedCellBackgroundView>();
    // In a section of four rows, index 0 is Top, 1 and 2 are Middle, and 3 is Bottom because 3 + 1
    // equals 4.
    const bool last = std::size_t(indexPath.row()) + 1 == section.controls.size();
    background->setPosition(indexPath.row() == 0 ? Views::GroupedCellBackgroundView::Top
            : last                               ? Views::GroupedCellBackgroundView::Bottom
                                                 : Views::GroupedCellBackgroundView::Middle);
    cell->setBackgroundView(std::move(background));

    Label* label = cell->textLabel();
    label->setBackgroundColor(Color::clearColor());
    label->setFont(Font::fontWithName("Helvetica", 14));
    label->setTextColor(Color::whiteColor());
    label->setText(row.label);

    cell->contentView()->addSubview(row.view);
    // The control's real type picks how the value is shown. A switch row may hold the answer's own
    // value or the text stored by switchAction.
    if (auto* control = dynamic_cast<Switch*>(row.view.get()))
        control->setOn(row.value.intValue() == 1, false);
    else if (auto* field = dynamic_cast<TextField*>(row.view.get()))
        field->setText(row.value.text());

    if (!row.suffix.empty()) {
        // The field spans x 198 to 238, so the unit starts two points to its right.
        auto suffix = std::make_shared<Label>(Rect(240, 7, 40, 27));
        suffix->setBackgroundColor(Color::clearColor());
        suffix->setTextColor(formValueColor());
        suffix->setFont(Font::fontWithName("Helvetica", 14));
        suffix->setText(row.suffix);
        cell->contentView()->addSubview(std::move(suffix));
    }
    return cell;
}

std::optional<double> SessionSettingsViewController::heightForHeaderInSection(TableView&, int)
{
    return 45;
}

// The space is reserved in every section, also where viewForFooterInSection returns no view.
std::optional<double> SessionSettingsViewController::heightForFooterInSection(TableView&, int)
{
    return 45;
}

// The title starts at 19 and is 30 narrower than the table: at a width of 320 it spans 19 to 309.
std::shared_ptr<View> SessionSettingsViewController::viewForHeaderInSection(
    TableView& tableView, int section)
{
    if (section < 0 || std::size_t(section) >= m_dataSourceArray.size())
        return nullptr;
    const double width = tableView.bounds().width();
    return formSectionView(
        width, m_dataSourceArray[std::size_t(section)].title, Rect(19, 18, width - 30, 20), 1);
}

std::shared_ptr<View> SessionSettingsViewController::viewForFooterInSection(
    TableView& tableView, int section)
{
    if (section < 0 || std::size_t(section) >= m_dataSourceArray.size()
        || m_dataSourceArray[std::size_t(section)].footer.empty())
        return nullptr;
    const double width = tableView.bounds().width();
    return formSectionView(
        width, m_dataSourceArray[std::size_t(section)].footer, Rect(19, 1, width - 30, 40), 4);
}

// Selecting a field row starts editing in its field. On a switch row the cast gives null and
// nothing happens.
void SessionSettingsViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    const Row& row = m_dataSourceArray.at(std::size_t(indexPath.section()))
                         .controls.at(std::size_t(indexPath.row()));
    if (auto* field = dynamic_cast<TextField*>(row.view.get()))
        field->becomeFirstResponder();
}
