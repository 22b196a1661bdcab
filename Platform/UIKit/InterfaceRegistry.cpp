/*
 * Keeps the table from class names in interface files to factories, type tests and setters.
 * Registration fills it through addClass(), addPropertySetter() and addOutletSetter(), a
 * superclass before its subclasses and a class before its members. Loading then asks create() for
 * an object and the two setter lookups for the way to fill it.
 */
#include "UIKit/InterfaceRegistry.h"

#include <stdexcept>

namespace UIKit {

InterfaceRegistry& InterfaceRegistry::shared()
{
    static InterfaceRegistry registry;
    return registry;
}

// Passes itself on, because calling shared() from here would re-enter the initialization of its
// static.
InterfaceRegistry::InterfaceRegistry()
{
    registerPlatformInterfaceClasses(*this);
}

void InterfaceRegistry::addClass(
    const std::string& name, const std::string& superclass, Factory factory, KindTest isKind)
{
    if (!superclass.empty() && !find(superclass))
        throw std::logic_error(
            "interface class " + name + " registered before its superclass " + superclass);
    // Registering a name again replaces these three fields but keeps the properties and outlets
    // already added.
    Class& entry = m_classes[name];
    entry.superclass = superclass;
    entry.factory = std::move(factory);
    entry.isKind = std::move(isKind);
}

void InterfaceRegistry::addPropertySetter(
    const std::string& className, const std::string& property, PropertySetter setter)
{
    const auto entry = m_classes.find(className);
    if (entry == m_classes.end())
        throw std::logic_error(
            "property " + property + " added to the unregistered class " + className);
    entry->second.properties[property] = std::move(setter);
}

void InterfaceRegistry::addOutletSetter(
    const std::string& className, const std::string& outlet, OutletSetter setter)
{
    const auto entry = m_classes.find(className);
    if (entry == m_classes.end())
        throw std::logic_error(
            "outlet " + outlet + " added to the unregistered class " + className);
    entry->second.outlets[outlet] = std::move(setter);
}

const InterfaceRegistry::Class* InterfaceRegistry::find(std::string_view name) const
{
    const auto entry = m_classes.find(name);
    return entry == m_classes.end() ? nullptr : &entry->second;
}

bool InterfaceRegistry::hasClass(std::string_view name) const
{
    return find(name) != nullptr;
}

// Empty for an unknown name and also for a class without a factory, which can only describe an
// owner.
InterfaceObject InterfaceRegistry::create(std::string_view className) const
{
    const Class* entry = find(className);
    return entry && entry->factory ? entry->factory() : InterfaceObject();
}

bool InterfaceRegistry::isKindOf(const InterfaceObject& object, std::string_view className) const
{
    const Class* entry = find(className);
    return entry && entry->isKind(object);
}

InterfaceRegistry::PropertySetter InterfaceRegistry::propertySetter(
    std::string_view className, std::string_view property) const
{
    // Climbs to the nearest class that has the property, so a subclass can override it: "frame" on
    // a GroupedTableView is sought there, then on TableView, ScrollView and View. The walk ends
    // when a superclass name finds no entry.
    for (const Class* entry = find(className); entry; entry = find(entry->superclass)) {
        if (const auto setter = entry->properties.find(property); setter != entry->properties.end())
            return setter->second;
    }
    return {};
}

InterfaceRegistry::OutletSetter InterfaceRegistry::outletSetter(
    std::string_view className, std::string_view outlet) const
{
    for (const Class* entry = find(className); entry; entry = find(entry->superclass)) {
        if (const auto setter = entry->outlets.find(outlet); setter != entry->outlets.end())
            return setter->second;
    }
    return {};
}

} // namespace UIKit
