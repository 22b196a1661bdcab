/*
 * Loads interface descriptions written as JSON and checks the objects that come out, or the error
 * when a description is faulty. Small test classes are entered in the shared registry once, with
 * setters through which the loader fills in properties and outlets. The fixture supplies an owner
 * object, made outside the file, that a description can connect to its own objects. A load either
 * gives the full set of objects or an error and none.
 */
#include "UIKit/InterfaceFile.h"
#include "UIKit/InterfaceRegistry.h"

#include <gtest/gtest.h>

namespace {

// Has one member for each kind of setting under test: a plain property, an outlet to one object
// and an outlet to a list.
class Gadget : public UIKit::Object {
public:
    std::string title;
    std::shared_ptr<Gadget> partner;
    std::vector<std::shared_ptr<Gadget>> parts;
    void setPartner(std::shared_ptr<Gadget> gadget) { partner = std::move(gadget); }
};

// Adds nothing to its base. It exists so that type checks have a derived class to accept and a
// base object to turn down.
class Widget final : public Gadget { };

// Takes only a Widget in its outlet, so a file that connects a plain Gadget has to fail.
class Owner final : public UIKit::Object {
public:
    std::shared_ptr<Widget> main;
    void setMain(std::shared_ptr<Widget> widget) { main = std::move(widget); }
};

void registerTestClasses()
{
    // SetUp calls this for each test, but the registry outlives them. A static local runs its
    // initialiser once, so the classes are registered a single time per process.
    static const bool registered = [] {
        auto& registry = UIKit::InterfaceRegistry::shared();
        registry.registerClass<Gadget>("TestGadget", "");
        // Returning false tells the loader that the value does not fit. A title of 3 therefore
        // ends in the error that property title does not take it.
        registry.addProperty<Gadget>(
            "TestGadget", "title", [](Gadget& gadget, const Foundation::Value& value) {
                if (!value.isText())
                    return false;
                gadget.title = value.text();
                return true;
            });
        registry.addOutlet("TestGadget", "partner", &Gadget::setPartner);
        registry.addListOutlet<Gadget, Gadget>(
            "TestGadget", "parts", [](Gadget& gadget, std::vector<std::shared_ptr<Gadget>> parts) {
                gadget.parts = std::move(parts);
            });
        // The second name is the parent class. Through it TestWidget gets title, partner and parts
        // without registering them again.
        registry.registerClass<Widget>("TestWidget", "TestGadget");
        // An owner class can be named in the owner section but not made from the objects list,
        // where it counts as an unknown class.
        registry.registerOwnerClass<Owner>("TestOwner", "");
        registry.addOutlet("TestOwner", "main", &Owner::setMain);
        return true;
    }();
    (void)registered;
}

class InterfaceFileTest : public ::testing::Test {
protected:
    void SetUp() override { registerTestClasses(); }
    std::shared_ptr<Owner> m_owner = std::make_shared<Owner>();
    // Shares m_owner and does not copy it, so an outlet connected during a load can be checked on
    // the fixture's own object.
    UIKit::InterfaceObject owner() const
    {
        return UIKit::InterfaceObject(std::shared_ptr<UIKit::Object>(m_owner));
    }
};

TEST_F(InterfaceFileTest, MakesObjectsSetsPropertiesAndConnectsOutlets)
{
    // The widget comes first yet names g and h, which follow it. Outlets can therefore be
    // connected only once the objects they name exist.
    const auto file = UIKit::InterfaceFile::loadText(R"({
        "owner": { "class": "TestOwner", "outlets": { "main": "w" } },
        "objects": [
            { "id": "w", "class": "TestWidget", "properties": { "title": "Main" },
              "outlets": { "partner": "g", "parts": ["h", "g"] } },
            { "id": "g", "class": "TestGadget", "properties": { "title": "Other" } },
            { "id": "h", "class": "TestGadget" }
        ] })",
        owner());
    ASSERT_TRUE(file.ok()) << file.error();
    ASSERT_EQ(file.objects().size(), 3u);
    const auto widget = file.object("w").as<Widget>();
    const auto gadget = file.object("g").as<Gadget>();
    ASSERT_TRUE(widget && gadget);
    EXPECT_FALSE(file.object("g").as<Widget>()) << "a gadget passed for a widget";
    EXPECT_EQ(widget->title, "Main");
    EXPECT_EQ(gadget->title, "Other");
    EXPECT_EQ(widget->partner, gadget);
    // The list keeps the order of the outlet, h before g, and not the order in which the file
    // lists the objects.
    EXPECT_EQ(widget->parts,
        (std::vector<std::shared_ptr<Gadget>> { file.object("h").as<Gadget>(), gadget }));
    EXPECT_EQ(m_owner->main, widget);
}

TEST_F(InterfaceFileTest, AFaultyFileDoesNotLoadAndSaysWhy)
{
    // A faulty description and a part of the error it must give. The rest of the wording is free
    // to change.
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        { "[", "not a JSON object" },
        { R"({"objects":[{"id":"a","class":"NoSuchClass"}]})", "unknown class NoSuchClass" },
        { R"({"objects":[{"id":"a","class":"TestOwner"}]})", "unknown class TestOwner" },
        { R"({"objects":[{"class":"TestGadget"}]})", "without an id" },
        { R"({"objects":[{"id":"a","class":"TestGadget"},{"id":"a","class":"TestGadget"}]})",
            "without an id of its own" },
        { R"({"objects":[{"id":"a","class":"TestGadget","properties":{"colour":"red"}}]})",
            "no property colour" },
        { R"({"objects":[{"id":"a","class":"TestGadget","properties":{"title":3}}]})",
            "property title of a does not take" },
        { R"({"objects":[{"id":"a","class":"TestGadget","outlets":{"friend":"a"}}]})",
            "no outlet friend" },
        { R"({"objects":[{"id":"a","class":"TestGadget","outlets":{"partner":"b"}}]})",
            "unknown object b" },
        { R"({"objects":[{"id":"a","class":"TestGadget","outlets":{"partner":["a","a"]}}]})",
            "outlet partner of a does not take" },
        { R"({"owner":{"class":"TestOwner","outlets":{"main":"g"}},"objects":[{"id":"g","class":"TestGadget"}]})",
            "outlet main of owner does not take g" },
        { R"({"owner":{"class":"TestGadget"},"objects":[]})", "the owner is no TestGadget" },
    };
    // The same owner is offered to each file, including those with no owner section. Only the last
    // two cases concern it: one outlet of the wrong type and one wrong class.
    for (const Case& faulty : cases) {
        const auto file = UIKit::InterfaceFile::loadText(faulty.text, owner());
        EXPECT_FALSE(file.ok()) << faulty.text;
        EXPECT_NE(file.error().find(faulty.reason), std::string::npos)
            << faulty.text << " -> " << file.error();
        // Holds even when the fault shows up late. With the outlet named friend, object a itself
        // is in order, yet it is not handed out.
        EXPECT_TRUE(file.objects().empty()) << faulty.text;
    }
}

TEST_F(InterfaceFileTest, FilesAreFoundByNameInTheResources)
{
    // Names are given without the ending; the error further down shows the full file name that was
    // looked for. This line needs a MainWindow description among the resources of the test
    // program.
    EXPECT_TRUE(UIKit::InterfaceFile::exists("MainWindow"));
    EXPECT_FALSE(UIKit::InterfaceFile::exists("NoSuchView"));
    const auto missing = UIKit::InterfaceFile::load("NoSuchView");
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("NoSuchView.interface.json"), std::string::npos);
}

} // namespace
