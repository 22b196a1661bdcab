/*
 * Builds keyed archives as XML text from small fragments and pairs each broken one with part of
 * the error expected for it. The fragments refer to one another by position in $objects, where
 * "$null" takes index 0 and the first object passed in takes 1, so the order of concatenation
 * decides what each reference means. The truncated case alone starts from a binary archive, made
 * by encoding two records and cutting the bytes in half.
 */
#include "DamagedArchives.h"

#include "Foundation/Coding.h"
#include "Foundation/KeyedArchiver.h"

#include <memory>

namespace ArchiveXml {

std::string uid(int reference)
{
    return "<dict><key>CF$UID</key><integer>" + std::to_string(reference) + "</integer></dict>";
}

std::string keyedArchive(const std::string& top, const std::string& objects)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
           "<key>$archiver</key><string>NSKeyedArchiver</string>"
           "<key>$version</key><integer>100000</integer>"
           "<key>$top</key><dict>"
        + top
        + "</dict>"
          "<key>$objects</key><array><string>$null</string>"
        + objects + "</array></dict></plist>";
}

// The class chain runs from the class straight to NSObject, with nothing between them.
std::string classEntry(const std::string& name)
{
    return "<dict><key>$classname</key><string>" + name
        + "</string><key>$classes</key><array><string>" + name
        + "</string><string>NSObject</string></array></dict>";
}

// `references` is a run of uid() fragments already joined, and may be empty for an empty list.
// `classReference` is the index at which the caller places the matching classEntry().
std::string listOf(const std::string& references, int classReference)
{
    return "<dict><key>NS.objects</key><array>" + references + "</array><key>$class</key>"
        + uid(classReference) + "</dict>";
}

std::string archiveWithOneEntry(
    const std::string& rootKey, const std::string& className, const std::string& members)
{
    // The objects land at fixed indexes: 1 the list, 2 its class NSArray, 3 the entry, 4 the
    // entry's class. Members can rely on this, so uid(1) inside them points back at the list that
    // holds the entry.
    return keyedArchive("<key>" + rootKey + "</key>" + uid(1),
        listOf(uid(3), 2) + classEntry("NSArray") + "<dict>" + members + "<key>$class</key>"
            + uid(4) + "</dict>" + classEntry(className));
}

} // namespace ArchiveXml

namespace {

using namespace ArchiveXml;

// A record of the class asked for, as the binary archiver writes it.
class NamedRecord final : public Foundation::Coding {
public:
    NamedRecord(std::string className, std::string memberKey)
        : m_className(std::move(className))
        , m_memberKey(std::move(memberKey))
    {
    }
    std::string_view archiveClassName() const override { return m_className; }
    void encodeWithCoder(Foundation::KeyedArchiver& coder) const override
    {
        coder.encodeObject(m_memberKey, "one");
    }

private:
    // archiveClassName() hands out a view of this string, so the record has to outlive any use of
    // that view.
    std::string m_className;
    std::string m_memberKey;
};

std::string binaryArchiveOfTwo(
    const std::string& rootKey, const std::string& recordClass, const std::string& memberKey)
{
    // Two separate objects, not one pointer held twice.
    const std::vector records { std::make_shared<NamedRecord>(recordClass, memberKey),
        std::make_shared<NamedRecord>(recordClass, memberKey) };
    Foundation::KeyedArchiver archiver;
    archiver.encodeRecords(rootKey, records);
    return archiver.finishEncoding().value();
}

} // namespace

std::vector<DamagedArchive> damagedArchives(
    const std::string& rootKey, const std::string& recordClass, const std::string& memberKey)
{
    // A key without its value: each use must put exactly one value right behind it.
    const std::string root = "<key>" + rootKey + "</key>";
    const std::string good = binaryArchiveOfTwo(rootKey, recordClass, memberKey);
    std::string deepLists;
    const int depth = 10000;
    // The list at index n refers to n + 1, and the last one is empty, so the chain ends instead of
    // looping. All of them name index 10001 as their class, which is right only if one class entry
    // follows directly after these 10000 lists.
    for (int level = 1; level <= depth; ++level)
        deepLists += listOf(level < depth ? uid(level + 1) : "", depth + 1);
    // The faults follow from the indexes. UidOutOfRange has objects 0 to 2, so 99 names nothing,
    // and the record archive has 0 to 4, so 50 doesn't either. ListContainingItself sits at 1 and
    // holds uid(1), while RecordHoldsItsOwnList makes a longer loop, from the list at 1 to the
    // record at 3 and back.
    return {
        { "Truncated", good.substr(0, good.size() / 2), "not a property list" },
        { "Empty", "", "not a property list" },
        { "NotAPlist", "hello, this is no archive", "not a property list" },
        { "PlainXmlPlist",
            "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + root
                + "<array/></dict></plist>",
            "not a keyed archive" },
        { "RootIsAList",
            "<?xml version=\"1.0\"?><plist "
            "version=\"1.0\"><array><string>a</string></array></plist>",
            "not a keyed archive" },
        { "NoObjects",
            "<?xml version=\"1.0\"?><plist "
            "version=\"1.0\"><dict><key>$archiver</key><string>NSKeyedArchiver"
            "</string><key>$version</key><integer>100000</integer><key>$top</key><dict/></dict></"
            "plist>",
            "lacks its top or its objects" },
        { "ListIsAText", keyedArchive(root + uid(1), "<string>x</string>"), "is not a list" },
        { "RootIsNoReference", keyedArchive(root + "<string>x</string>", ""),
            "not an object reference" },
        { "EntryOfAnotherClass", archiveWithOneEntry(rootKey, "OtherRecord", ""),
            "An entry of class OtherRecord is not a " + recordClass },
        { "UidOutOfRange", keyedArchive(root + uid(1), listOf(uid(99), 2) + classEntry("NSArray")),
            "out of range" },
        { "RecordHoldsItsOwnList",
            archiveWithOneEntry(rootKey, recordClass, "<key>" + memberKey + "</key>" + uid(1)),
            "contains itself" },
        { "BadReferenceInsideARecord",
            archiveWithOneEntry(rootKey, recordClass, "<key>" + memberKey + "</key>" + uid(50)),
            "out of range" },
        { "ListContainingItself",
            keyedArchive(root + uid(1), listOf(uid(1), 2) + classEntry("NSArray")),
            "contains itself" },
        { "DeeplyNestedLists", keyedArchive(root + uid(1), deepLists + classEntry("NSArray")), "" },
    };
}
