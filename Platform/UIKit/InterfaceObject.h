#pragma once

#include "UIKit/Object.h"
#include "UIKit/View.h"

#include <memory>

namespace UIKit {

// One object of an interface file: a view, or any other object of the platform's root class.
// Holding it keeps the object alive.
class InterfaceObject final {
public:
    InterfaceObject() = default;
    InterfaceObject(std::shared_ptr<View> view)
        : m_view(std::move(view))
    {
    }
    InterfaceObject(std::shared_ptr<Object> object)
        : m_object(std::move(object))
    {
    }

    explicit operator bool() const { return m_view || m_object; }

    // The object as a T, or nothing when it is none.
    template <class T> std::shared_ptr<T> as() const
    {
        if (m_view)
            return std::dynamic_pointer_cast<T>(m_view);
        return std::dynamic_pointer_cast<T>(m_object);
    }

    bool operator==(const InterfaceObject& other) const = default;

private:
    std::shared_ptr<View> m_view;
    std::shared_ptr<Object> m_object;
};

} // namespace UIKit
