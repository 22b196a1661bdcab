/*
 * Turns the JSON text of an interface file into live objects that are wired to one another. load()
 * reads the file and hands its text to loadText(), which parses it and lets an InterfaceFileLoader
 * pass over the same array three times: make, set properties, connect. The registry supplies the
 * factories and setters for the class names in the JSON, and toValue() converts the property
 * values for them. The first failure stores its reason in m_error, which is what ok() tests, and
 * ends the load.
 */
#include "UIKit/InterfaceFile.h"

#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "UIKit/InterfaceRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace UIKit {

namespace {

// Recurses through lists and dictionaries. JSON has a single number type, so 44 and 44.0 both
// become the integer 44, while 0.5 stays a real.
Foundation::Value toValue(const QJsonValue& json)
{
    switch (json.type()) {
    case QJsonValue::Bool:
        return Foundation::Value::boolean(json.toBool());
    case QJsonValue::Double: {
        const double number = json.toDouble();
        if (number == double(std::int64_t(number)))
            return Foundation::Value::integer(std::int64_t(number));
        return Foundation::Value::real(number);
    }
    case QJsonValue::String:
        return Foundation::Value(json.toString().toStdString());
    case QJsonValue::Array: {
        std::vector<Foundation::Value> elements;
        for (const QJsonValue& element : json.toArray())
            elements.push_back(toValue(element));
        return Foundation::Value::list(std::move(elements));
    }
    case QJsonValue::Object: {
        Foundation::Value dictionary = Foundation::Value::dictionary();
        // toObject() returns a new object on each call, so it is held here: begin() and end() have
        // to come from the same one.
        const QJsonObject object = json.toObject();
        for (auto member = object.begin(); member != object.end(); ++member)
            dictionary.set(member.key().toStdString(), toValue(member.value()));
        return dictionary;
    }
    case QJsonValue::Null:
        return Foundation::Value::null();
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

} // namespace

// Fills one InterfaceFile, whose private members it reaches as a friend. It holds a reference, so
// the file has to outlive it; loadText() keeps both as locals.
class InterfaceFileLoader final {
public:
    explicit InterfaceFileLoader(InterfaceFile& file)
        : m_file(file)
    {
    }

    bool load(const QJsonObject& root, const InterfaceObject& owner)
    {
        // A missing "objects" reads as an empty array, so such a file makes nothing and can still
        // load.
        const QJsonArray objects = root.value("objects").toArray();
        for (const QJsonValue& entry : objects) {
            if (!make(entry.toObject()))
                return false;
        }
        for (const QJsonValue& entry : objects) {
            const QJsonObject description = entry.toObject();
            if (!setProperties(description))
                return false;
        }
        // Outlets wait until every object exists, so the first object may name the last one, and
        // the setters receive objects that already have their properties.
        for (const QJsonValue& entry : objects) {
            const QJsonObject description = entry.toObject();
            const QString id = description.value("id").toString();
            if (!connect(m_file.object(id.toStdString()), description.value("class").toString(),
                    description.value("outlets").toObject(), id))
                return false;
        }
        if (!root.contains("owner"))
            return true;
        const QJsonObject ownerDescription = root.value("owner").toObject();
        const QString ownerClass = ownerDescription.value("class").toString();
        // An owner class that the registry does not know ends here too, since isKindOf() is then
        // false.
        if (!InterfaceRegistry::shared().isKindOf(owner, ownerClass.toStdString()))
            return fail("the owner is no " + ownerClass);
        return connect(owner, ownerClass, ownerDescription.value("outlets").toObject(), "owner");
    }

    bool fail(const QString& reason)
    {
        m_file.m_error = reason.toStdString();
        return false;
    }

private:
    bool make(const QJsonObject& description)
    {
        const QString id = description.value("id").toString();
        const QString className = description.value("class").toString();
        // Outlets find objects by id, so two objects cannot share one. Refusing an empty id also
        // means that looking up an empty name finds nothing.
        if (id.isEmpty() || m_file.m_objectsById.contains(id.toStdString()))
            return fail("an object without an id of its own (class " + className + ")");
        InterfaceObject object = InterfaceRegistry::shared().create(className.toStdString());
        if (!object)
            return fail("unknown class " + className + " of " + id);
        // The vector keeps the file's order and the map serves lookup. Both hold the same object,
        // so the copy has to come before the move.
        m_file.m_objects.push_back(object);
        m_file.m_objectsById.emplace(id.toStdString(), std::move(object));
        return true;
    }

    bool setProperties(const QJsonObject& description)
    {
        const QString id = description.value("id").toString();
        const QString className = description.value("class").toString();
        const InterfaceObject object = m_file.object(id.toStdString());
        const QJsonObject properties = description.value("properties").toObject();
        // Qt walks an object's members sorted by key, so the setters run in that order and not in
        // the order written in the file.
        for (auto property = properties.begin(); property != properties.end(); ++property) {
            const auto setter = InterfaceRegistry::shared().propertySetter(
                className.toStdString(), property.key().toStdString());
            if (!setter)
                return fail("class " + className + " has no property " + property.key());
            if (!setter(object, toValue(property.value())))
                return fail(
                    "property " + property.key() + " of " + id + " does not take its value");
        }
        return true;
    }

    bool connect(const InterfaceObject& target, const QString& className,
        const QJsonObject& outlets, const QString& id)
    {
        for (auto outlet = outlets.begin(); outlet != outlets.end(); ++outlet) {
            const auto setter = InterfaceRegistry::shared().outletSetter(
                className.toStdString(), outlet.key().toStdString());
            if (!setter)
                return fail("class " + className + " has no outlet " + outlet.key());
            std::vector<InterfaceObject> destinations;
            // A single id is wrapped into a list, so "view": "main" and "view": ["main"] give the
            // setter the same vector.
            const QJsonArray names = outlet.value().isArray() ? outlet.value().toArray()
                                                              : QJsonArray { outlet.value() };
            for (const QJsonValue& name : names) {
                InterfaceObject destination = m_file.object(name.toString().toStdString());
                // A name that is not a string converts to an empty one and is reported here as
                // well.
                if (!destination)
                    return fail("outlet " + outlet.key() + " of " + id
                        + " names the unknown object " + name.toString());
                destinations.push_back(std::move(destination));
            }
            if (!setter(target, destinations))
                return fail("outlet " + outlet.key() + " of " + id + " does not take "
                    + names.first().toString());
        }
        return true;
    }

    InterfaceFile& m_file;
};

std::string InterfaceFile::pathForName(std::string_view name)
{
    return Foundation::FileManager::appendingPathComponent(
        Foundation::Bundle::resourcePath(), std::string(name) + ".interface.json");
}

bool InterfaceFile::exists(std::string_view name)
{
    return Foundation::FileManager::fileExists(pathForName(name));
}

InterfaceFile InterfaceFile::load(std::string_view name, const InterfaceObject& owner)
{
    const std::string path = pathForName(name);
    const auto text = Foundation::FileManager::readFile(path);
    if (!text) {
        InterfaceFile file;
        file.m_error = "cannot read " + path;
        return file;
    }
    InterfaceFile file = loadText(*text, owner);
    if (!file.ok())
        file.m_error = path + ": " + file.m_error;
    return file;
}

InterfaceFile InterfaceFile::loadText(std::string_view text, const InterfaceObject& owner)
{
    InterfaceFile file;
    InterfaceFileLoader loader(file);
    QJsonParseError parseError {};
    const QJsonDocument document
        = QJsonDocument::fromJson(QByteArray(text.data(), qsizetype(text.size())), &parseError);
    // A failed parse gives a null document, which is no object either, so this one test covers
    // both broken JSON and a top-level array.
    if (!document.isObject()) {
        loader.fail("not a JSON object: " + parseError.errorString());
        return file;
    }
    if (!loader.load(document.object(), owner)) {
        // A failed load hands out no half-wired objects: only the error stays in the file.
        file.m_objects.clear();
        file.m_objectsById.clear();
    }
    return file;
}

// Gives an empty InterfaceObject for an unknown id. The map's transparent comparison lets it
// search by string_view without building a string.
InterfaceObject InterfaceFile::object(std::string_view id) const
{
    const auto entry = m_objectsById.find(id);
    return entry == m_objectsById.end() ? InterfaceObject() : entry->second;
}

} // namespace UIKit
