#pragma once

#include "Foundation/Value.h"
#include "UIKit/InterfaceObject.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace UIKit {

// The classes that interface files may name, with the properties and outlets each one takes.
// A class inherits its superclass's properties and outlets. The platform's own classes are
// registered from the start; the application registers its classes before it loads a file.
class InterfaceRegistry final {
public:
    using Factory = std::function<InterfaceObject()>;
    // Each answers false when the value does not fit; the file then fails to load.
    using PropertySetter
        = std::function<bool(const InterfaceObject& target, const Foundation::Value& value)>;
    using OutletSetter = std::function<bool(
        const InterfaceObject& target, const std::vector<InterfaceObject>& objects)>;
    using KindTest = std::function<bool(const InterfaceObject& object)>;

    static InterfaceRegistry& shared();

    template <class T> void registerClass(const std::string& name, const std::string& superclass)
    {
        addClass(
            name, superclass, [] { return InterfaceObject(std::make_shared<T>()); },
            [](const InterfaceObject& object) { return bool(object.as<T>()); });
    }
    // A class whose objects `factory` makes (one that takes what it is made with).
    template <class T>
    void addClassWithFactory(
        const std::string& name, const std::string& superclass, Factory factory)
    {
        addClass(name, superclass, std::move(factory),
            [](const InterfaceObject& object) { return bool(object.as<T>()); });
    }
    // A class that files may only name as the owner of a file (never created by a file).
    template <class T>
    void registerOwnerClass(const std::string& name, const std::string& superclass)
    {
        addClass(name, superclass, nullptr,
            [](const InterfaceObject& object) { return bool(object.as<T>()); });
    }

    // `setter(target, value)` for a property read from the file.
    template <class T>
    void addProperty(const std::string& className, const std::string& property,
        std::function<bool(T& target, const Foundation::Value& value)> setter)
    {
        addPropertySetter(className, property,
            [setter](const InterfaceObject& target, const Foundation::Value& value) {
                const auto object = target.as<T>();
                return object && setter(*object, value);
            });
    }
    // An outlet naming one object of class U, handed to `setter`.
    template <class T, class U>
    void addOutlet(const std::string& className, const std::string& outlet,
        std::function<void(T& target, std::shared_ptr<U> value)> setter)
    {
        addOutletSetter(className, outlet,
            [setter](const InterfaceObject& target, const std::vector<InterfaceObject>& objects) {
                const auto object = target.as<T>();
                if (!object || objects.size() != 1)
                    return false;
                auto value = objects.front().as<U>();
                if (!value)
                    return false;
                setter(*object, std::move(value));
                return true;
            });
    }
    template <class T, class U>
    void addOutlet(const std::string& className, const std::string& outlet,
        void (T::*setter)(std::shared_ptr<U>))
    {
        addOutlet<T, U>(className, outlet,
            [setter](T& target, std::shared_ptr<U> value) { (target.*setter)(std::move(value)); });
    }
    // An outlet naming a list of objects of class U.
    template <class T, class U>
    void addListOutlet(const std::string& className, const std::string& outlet,
        std::function<void(T& target, std::vector<std::shared_ptr<U>> values)> setter)
    {
        addOutletSetter(className, outlet,
            [setter](const InterfaceObject& target, const std::vector<InterfaceObject>& objects) {
                const auto object = target.as<T>();
                if (!object)
                    return false;
                std::vector<std::shared_ptr<U>> values;
                for (const InterfaceObject& element : objects) {
                    auto value = element.as<U>();
                    if (!value)
                        return false;
                    values.push_back(std::move(value));
                }
                setter(*object, std::move(values));
                return true;
            });
    }

    bool hasClass(std::string_view name) const;
    // A new object of the class; nothing for an unknown class or an owner-only class.
    InterfaceObject create(std::string_view className) const;
    bool isKindOf(const InterfaceObject& object, std::string_view className) const;
    // Nothing when neither the class nor any superclass takes that property or outlet.
    PropertySetter propertySetter(std::string_view className, std::string_view property) const;
    OutletSetter outletSetter(std::string_view className, std::string_view outlet) const;

private:
    struct Class {
        std::string superclass;
        Factory factory;
        KindTest isKind;
        std::map<std::string, PropertySetter, std::less<>> properties;
        std::map<std::string, OutletSetter, std::less<>> outlets;
    };

    InterfaceRegistry();
    void addClass(
        const std::string& name, const std::string& superclass, Factory factory, KindTest isKind);
    void addPropertySetter(
        const std::string& className, const std::string& property, PropertySetter setter);
    void addOutletSetter(
        const std::string& className, const std::string& outlet, OutletSetter setter);
    const Class* find(std::string_view name) const;

    std::map<std::string, Class, std::less<>> m_classes;
};

// Register the platform's own classes; the registry calls the first once, when it is made, and
// it calls the other two.
void registerPlatformInterfaceClasses(InterfaceRegistry& registry);
// "NavigationBar" (with "barStyle") and "NavigationItem" (with "title" and the outlets
// "leftBarButtonItem" and "rightBarButtonItem").
void registerNavigationBarInterfaceClasses(InterfaceRegistry& registry);
// "PickerView" (a View with the flag "showsSelectionIndicator").
void registerPickerViewInterfaceClass(InterfaceRegistry& registry);

} // namespace UIKit
