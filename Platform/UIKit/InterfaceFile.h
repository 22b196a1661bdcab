#pragma once

#include "UIKit/InterfaceObject.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace UIKit {

// A loaded interface file: Resources/<name>.interface.json. The file is a JSON object:
//   "owner":   { "class": C, "outlets": { outlet: id or [ids] } }   (optional)
//   "objects": [ { "id": id, "class": C, "properties": { name: value }, "outlets": { ... } } ]
// Objects are made in order from the interface registry, then given their properties in order,
// then their outlets, then the owner its outlets. A file that names an unknown class, property,
// outlet or id, or a value of the wrong kind, does not load: error() says why.
class InterfaceFile final {
public:
    static std::string pathForName(std::string_view name);
    static bool exists(std::string_view name);
    // `owner` is the object that the file's "owner" entry describes (a view controller, the
    // application); it may be empty when the file has no owner entry.
    static InterfaceFile load(std::string_view name, const InterfaceObject& owner = {});
    static InterfaceFile loadText(std::string_view text, const InterfaceObject& owner = {});

    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    // Every object the file made, in its order.
    const std::vector<InterfaceObject>& objects() const { return m_objects; }
    InterfaceObject object(std::string_view id) const;

private:
    std::string m_error;
    std::vector<InterfaceObject> m_objects;
    std::map<std::string, InterfaceObject, std::less<>> m_objectsById;

    friend class InterfaceFileLoader;
};

} // namespace UIKit
