/*
 * Fills the registry with the platform's views, controllers, bar items and the application, each
 * with the properties and outlets that an interface file may set. Small readers turn a Value into
 * a typed result or nothing, and parsed() joins such a reader to a function that applies the
 * result, which gives the bool-returning setter the registry stores. A false from a setter makes
 * the interface file fail to load, so a bad value is reported and not replaced by a default.
 * Classes are registered from the root down, because a superclass has to be known before its
 * subclasses.
 */
#include "UIKit/InterfaceRegistry.h"

#include "UIKit/Application.h"
#include "UIKit/ApplicationDelegate.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/Image.h"
#include "UIKit/ImageView.h"
#include "UIKit/Label.h"
#include "UIKit/NavigationBar.h"
#include "UIKit/NavigationController.h"
#include "UIKit/ScrollView.h"
#include "UIKit/SegmentedControl.h"
#include "UIKit/TabBarController.h"
#include "UIKit/TableView.h"
#include "UIKit/TableViewController.h"
#include "UIKit/Toolbar.h"
#include "UIKit/View.h"
#include "UIKit/ViewController.h"
#include "UIKit/Window.h"

#include <optional>

namespace UIKit {

namespace {

using Foundation::Value;

// Reads a list of exactly four numbers, passed to Rect in list order: [0, 20, 320, 44] becomes
// Rect(0, 20, 320, 44). A shorter list or one that holds a text gives nothing.
std::optional<Rect> rectValue(const Value& value)
{
    if (!value.isList() || value.count() != 4)
        return std::nullopt;
    // Every element is checked before the first is converted, so no Rect is built from a partly
    // numeric list.
    for (const Value& element : value.elements()) {
        if (!element.isNumber())
            return std::nullopt;
    }
    return Rect(value.at(0).doubleValue(), value.at(1).doubleValue(), value.at(2).doubleValue(),
        value.at(3).doubleValue());
}

// [red, green, blue] or [red, green, blue, alpha] from 0 to 1, or { "patternImage": name }.
std::optional<Color> colorValue(const Value& value)
{
    // A dictionary is settled here and does not fall through to the list form: when the named
    // image is not found, the whole color is refused.
    if (value.isDictionary()) {
        const auto image = Image::named(value["patternImage"].text());
        if (!image)
            return std::nullopt;
        return Color::colorWithPatternImage(image);
    }
    if (!value.isList() || (value.count() != 3 && value.count() != 4))
        return std::nullopt;
    // Without a fourth element the color is opaque: [1, 0, 0] gets alpha 1, while [1, 0, 0, 0.5]
    // keeps its 0.5.
    const double alpha = value.count() == 4 ? value.at(3).doubleValue() : 1;
    return Color::colorWithRed(
        value.at(0).doubleValue(), value.at(1).doubleValue(), value.at(2).doubleValue(), alpha);
}

// Matches the exact spelling, case included, so "Black" gives nothing and the property is refused.
// The readers of style and alignment names below work the same way; a new enum value needs a line
// in its reader before files can use it.
std::optional<BarStyle> barStyleValue(const Value& value)
{
    const std::string name = value.text();
    if (name == "default")
        return BarStyle::Default;
    if (name == "black")
        return BarStyle::Black;
    if (name == "blackTranslucent")
        return BarStyle::BlackTranslucent;
    return std::nullopt;
}

// "plain", "bordered" and "done" are the names a file may use; there is no fallback to plain for
// other text.
std::optional<BarButtonItem::Style> itemStyleValue(const Value& value)
{
    const std::string name = value.text();
    if (name == "plain")
        return BarButtonItem::Style::Plain;
    if (name == "bordered")
        return BarButtonItem::Style::Bordered;
    if (name == "done")
        return BarButtonItem::Style::Done;
    return std::nullopt;
}

std::optional<TableViewCellSeparatorStyle> separatorStyleValue(const Value& value)
{
    const std::string name = value.text();
    if (name == "none")
        return TableViewCellSeparatorStyle::None;
    if (name == "singleLine")
        return TableViewCellSeparatorStyle::SingleLine;
    return std::nullopt;
}

std::optional<SegmentedControlStyle> segmentedControlStyleValue(const Value& value)
{
    const std::string name = value.text();
    if (name == "plain")
        return SegmentedControlStyle::Plain;
    if (name == "bar")
        return SegmentedControlStyle::Bar;
    return std::nullopt;
}

// Alignments are named by side, "left", "center" or "right"; other words such as "justified" give
// nothing.
std::optional<TextAlignment> alignmentValue(const Value& value)
{
    const std::string name = value.text();
    if (name == "left")
        return TextAlignment::Left;
    if (name == "center")
        return TextAlignment::Center;
    if (name == "right")
        return TextAlignment::Right;
    return std::nullopt;
}

// A setter that takes the value when `parse` reads it.
template <class T, class Parsed>
std::function<bool(T&, const Value&)> parsed(
    std::optional<Parsed> (*parse)(const Value&), std::function<void(T&, const Parsed&)> apply)
{
    // The lambda captures the reader and the apply function by value, because the setter stays in
    // the registry long after the call that registered it has returned.
    return [parse, apply](T& target, const Value& value) {
        const auto result = parse(value);
        // On a refused value apply is not called, so the target keeps what it had and the false
        // result carries the failure to the loader.
        if (result)
            apply(target, *result);
        return bool(result);
    };
}

// Does not convert other kinds: a number such as 5 is no text here and has to be written "5".
std::optional<std::string> textValue(const Value& value)
{
    return value.isText() ? std::optional(value.text()) : std::nullopt;
}

std::optional<bool> flagValue(const Value& value)
{
    return value.isBoolean() ? std::optional(value.boolValue()) : std::nullopt;
}

// Booleans are ruled out by name, so that true cannot pass as the number 1 even where isNumber()
// holds for it.
std::optional<double> numberValue(const Value& value)
{
    return value.isNumber() && !value.isBoolean() ? std::optional(value.doubleValue())
                                                  : std::nullopt;
}

// A text that names no image gives an empty optional and not an optional holding a null pointer,
// so a misspelled name fails the load and the apply function never sees null.
std::optional<std::shared_ptr<const Image>> imageValue(const Value& value)
{
    auto image = value.isText() ? Image::named(value.text()) : nullptr;
    return image ? std::optional(std::move(image)) : std::nullopt;
}

// T cannot be deduced from a lambda passed as a std::function, so callers spell it out, as in
// text<Label>(...). The same holds for flag(), number() and image().
template <class T>
std::function<bool(T&, const Value&)> text(std::function<void(T&, const std::string&)> apply)
{
    return parsed<T, std::string>(textValue, std::move(apply));
}

// The value arrives as const bool& only because parsed() hands every kind of result to its apply
// function by const reference.
template <class T>
std::function<bool(T&, const Value&)> flag(std::function<void(T&, const bool&)> apply)
{
    return parsed<T, bool>(flagValue, std::move(apply));
}

template <class T>
std::function<bool(T&, const Value&)> number(std::function<void(T&, const double&)> apply)
{
    return parsed<T, double>(numberValue, std::move(apply));
}

template <class T>
std::function<bool(T&, const Value&)> image(
    std::function<void(T&, const std::shared_ptr<const Image>&)> apply)
{
    return parsed<T, std::shared_ptr<const Image>>(imageValue, std::move(apply));
}

// Registers View before the classes built on it. A property is added once, to the class that
// introduces it; subclasses reach it because the registry's lookup climbs the superclass names.
void registerViews(InterfaceRegistry& registry)
{
    registry.registerClass<View>("View", "");
    registry.addProperty<View>("View", "frame",
        parsed<View, Rect>(rectValue, [](View& view, const Rect& frame) { view.setFrame(frame); }));
    registry.addProperty<View>("View", "backgroundColor",
        parsed<View, Color>(
            colorValue, [](View& view, const Color& color) { view.setBackgroundColor(color); }));
    registry.addProperty<View>("View", "hidden",
        flag<View>([](View& view, const bool& hidden) { view.setHidden(hidden); }));
    // The number is cut to an int, so 7.9 becomes the tag 7.
    registry.addProperty<View>(
        "View", "tag", number<View>([](View& view, const double& tag) { view.setTag(int(tag)); }));
    // Subviews are added one after another in the order of the file's list, and the view is handed
    // a shared reference to each.
    registry.addListOutlet<View, View>(
        "View", "subviews", [](View& view, std::vector<std::shared_ptr<View>> subviews) {
            for (auto& subview : subviews)
                view.addSubview(std::move(subview));
        });

    // Has no properties of its own; "frame", "hidden" and the others are found on View.
    registry.registerClass<Window>("Window", "View");

    registry.registerClass<Label>("Label", "View");
    registry.addProperty<Label>("Label", "text",
        text<Label>([](Label& label, const std::string& value) { label.setText(value); }));
    // Needs both parts, as in { "name": text, "size": 17 }. Either one missing or of the wrong
    // kind refuses the font and leaves the label's old one in place.
    registry.addProperty<Label>("Label", "font", [](Label& label, const Value& value) {
        if (!value["name"].isText() || !value["size"].isNumber())
            return false;
        label.setFont(Font::fontWithName(value["name"].text(), value["size"].doubleValue()));
        return true;
    });
    registry.addProperty<Label>("Label", "textColor",
        parsed<Label, Color>(
            colorValue, [](Label& label, const Color& color) { label.setTextColor(color); }));
    registry.addProperty<Label>("Label", "textAlignment",
        parsed<Label, TextAlignment>(
            alignmentValue, [](Label& label, const TextAlignment& alignment) {
                label.setTextAlignment(alignment);
            }));

    registry.registerClass<ScrollView>("ScrollView", "View");

    // A table's style is fixed when it is made: the two styles are two classes here.
    registry.registerClass<TableView>("TableView", "ScrollView");
    // A class of its own in files, yet the same C++ type, made with another constructor argument.
    // The properties added to "TableView" below serve it too, since its superclass is followed at
    // lookup time and not when it is registered.
    registry.addClassWithFactory<TableView>("GroupedTableView", "TableView", [] {
        return InterfaceObject(std::make_shared<TableView>(Rect(), TableViewStyle::Grouped));
    });
    registry.addProperty<TableView>("TableView", "rowHeight",
        number<TableView>(
            [](TableView& table, const double& height) { table.setRowHeight(height); }));
    registry.addProperty<TableView>("TableView", "sectionHeaderHeight",
        number<TableView>(
            [](TableView& table, const double& height) { table.setSectionHeaderHeight(height); }));
    registry.addOutlet("TableView", "tableHeaderView", &TableView::setTableHeaderView);
    registry.addProperty<TableView>("TableView", "separatorStyle",
        parsed<TableView, TableViewCellSeparatorStyle>(
            separatorStyleValue, [](TableView& table, const TableViewCellSeparatorStyle& style) {
                table.setSeparatorStyle(style);
            }));

    registry.registerClass<SegmentedControl>("SegmentedControl", "View");
    // The segments' titles, in order.
    registry.addProperty<SegmentedControl>(
        "SegmentedControl", "segments", [](SegmentedControl& control, const Value& value) {
            if (!value.isList())
                return false;
            // The list replaces the segments the control has; without this the new titles would be
            // added behind them.
            control.removeAllSegments();
            for (const Value& title : value.elements()) {
                if (!title.isText())
                    return false;
                // The current count as index appends: for ["Day", "Week"] the titles go in at 0
                // and then 1, which keeps the file's order.
                control.insertSegmentWithTitle(title.text(), control.numberOfSegments(), false);
            }
            return true;
        });
    // Depends on the segments being there first. It works out because the loader meets properties
    // sorted by key, and "segments" comes before "selectedSegmentIndex"; renaming either could
    // reverse that.
    registry.addProperty<SegmentedControl>("SegmentedControl", "selectedSegmentIndex",
        number<SegmentedControl>([](SegmentedControl& control, const double& index) {
            control.setSelectedSegmentIndex(int(index));
        }));
    registry.addProperty<SegmentedControl>("SegmentedControl", "segmentedControlStyle",
        parsed<SegmentedControl, SegmentedControlStyle>(segmentedControlStyleValue,
            [](SegmentedControl& control, const SegmentedControlStyle& style) {
                control.setSegmentedControlStyle(style);
            }));
    registry.addProperty<SegmentedControl>("SegmentedControl", "tintColor",
        parsed<SegmentedControl, Color>(colorValue,
            [](SegmentedControl& control, const Color& color) { control.setTintColor(color); }));

    // The picture is looked up while the file loads, so a missing image shows up as a load error
    // and not as an empty view.
    registry.registerClass<ImageView>("ImageView", "View");
    registry.addProperty<ImageView>("ImageView", "image",
        image<ImageView>([](ImageView& view, const std::shared_ptr<const Image>& picture) {
            view.setImage(picture);
        }));
}

// ViewController comes first as the root of the three container classes. BarButtonItem and
// Application have no superclass here, so they take only what is added to them by name.
void registerControllers(InterfaceRegistry& registry)
{
    registry.registerClass<ViewController>("ViewController", "");
    registry.addProperty<ViewController>("ViewController", "title",
        text<ViewController>([](ViewController& controller, const std::string& title) {
            controller.setTitle(title);
        }));
    registry.addProperty<ViewController>("ViewController", "hidesBottomBarWhenPushed",
        flag<ViewController>([](ViewController& controller, const bool& hides) {
            controller.setHidesBottomBarWhenPushed(hides);
        }));
    // { "title": text, "image": image name }
    registry.addProperty<ViewController>(
        "ViewController", "tabBarItem", [](ViewController& controller, const Value& value) {
            if (!value.isDictionary())
                return false;
            // Both keys are optional, and the image is handled first so that an unknown image name
            // refuses the item before its title is changed.
            if (value["image"]) {
                auto picture = Image::named(value["image"].text());
                if (!picture)
                    return false;
                controller.tabBarItem().setImage(std::move(picture));
            }
            if (value["title"])
                controller.tabBarItem().setTitle(value["title"].text());
            return true;
        });
    // The outlet gives the controller a view that the file has already made and set up, as outlets
    // are connected after all properties.
    registry.addOutlet("ViewController", "view", &ViewController::setView);

    registry.registerClass<TableViewController>("TableViewController", "ViewController");
    registry.addOutlet("TableViewController", "tableView", &TableViewController::setTableView);

    registry.registerClass<NavigationController>("NavigationController", "ViewController");
    registry.addProperty<NavigationController>("NavigationController", "barStyle",
        parsed<NavigationController, BarStyle>(
            barStyleValue, [](NavigationController& controller, const BarStyle& style) {
                // One property styles both bars, so that a controller's navigation bar and toolbar
                // match.
                controller.navigationBar().setBarStyle(style);
                controller.toolbar().setBarStyle(style);
            }));
    registry.addOutlet<NavigationController, ViewController>("NavigationController",
        "rootViewController",
        [](NavigationController& controller, std::shared_ptr<ViewController> root) {
            // The outlet names one controller, which becomes the whole stack; deeper stacks are
            // not described in a file.
            controller.setViewControllers({ std::move(root) });
        });

    registry.registerClass<TabBarController>("TabBarController", "ViewController");
    // A list outlet, so the children arrive together in one call and in the file's order.
    registry.addListOutlet<TabBarController, ViewController>("TabBarController", "viewControllers",
        [](TabBarController& controller, std::vector<std::shared_ptr<ViewController>> children) {
            controller.setViewControllers(std::move(children));
        });

    registry.registerClass<BarButtonItem>("BarButtonItem", "");
    registry.addProperty<BarButtonItem>("BarButtonItem", "title",
        text<BarButtonItem>(
            [](BarButtonItem& item, const std::string& title) { item.setTitle(title); }));
    registry.addProperty<BarButtonItem>("BarButtonItem", "image",
        image<BarButtonItem>([](BarButtonItem& item, const std::shared_ptr<const Image>& picture) {
            item.setImage(picture);
        }));
    registry.addProperty<BarButtonItem>("BarButtonItem", "style",
        parsed<BarButtonItem, BarButtonItem::Style>(itemStyleValue,
            [](BarButtonItem& item, const BarButtonItem::Style& style) { item.setStyle(style); }));
    registry.addProperty<BarButtonItem>("BarButtonItem", "enabled",
        flag<BarButtonItem>(
            [](BarButtonItem& item, const bool& enabled) { item.setEnabled(enabled); }));

    // Registered as an owner class: the file does not make the application but describes the one
    // passed to load(), and connects its delegate through the "owner" entry.
    registry.registerOwnerClass<Application>("Application", "");
    registry.addOutlet<Application, ApplicationDelegate>("Application", "delegate",
        [](Application& application, std::shared_ptr<ApplicationDelegate> delegate) {
            application.setDelegate(std::move(delegate));
        });
}

} // namespace

// registerViews() has to run first: the navigation bar and picker view registered last both name
// "View" as their superclass.
void registerPlatformInterfaceClasses(InterfaceRegistry& registry)
{
    registerViews(registry);
    registerControllers(registry);
    registerNavigationBarInterfaceClasses(registry);
    registerPickerViewInterfaceClass(registry);
}

} // namespace UIKit
