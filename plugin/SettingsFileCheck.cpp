#include "SettingsFileCheck.h"

#include "RegularFile.h"
#include "UntrustedXml.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace
{
/** The framework's standalone application keeps half a dozen values. Its loader sets each with
    a search through those set before, so a file of very many would freeze the start. */
constexpr int kMaxSettingsValues = 256;

/** The largest settings file that is read, and the most that its compressed binary form may
    unpack to: the bound of the XML guard, so that every form of the file has the same one. */
constexpr size_t kMaxSettingsBytes = static_cast<size_t> (kMaxUntrustedXmlBytes);

using Values = std::optional<juce::StringArray>;

/** The values of the binary form as the framework reads them: a little-endian count, then that
    many pairs of a key and a value, each ending with a NUL. Nothing when the bytes hold anything
    else than exactly that: a count beyond the pairs there or short of them, a pair cut off, an
    empty key (which the framework asserts against). The count only steers the walk through
    the bytes that are there; nothing is allocated from it. */
Values binaryFormValues (const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const char*> (bytes.getData());
    const auto size = bytes.getSize();
    if (size < 4)
        return std::nullopt;

    const auto count = juce::ByteOrder::littleEndianInt (data);
    size_t at = 4;

    // The next NUL-terminated string, decoded as the framework's stream decodes it.
    const auto nextString = [&]() -> std::optional<juce::String>
    {
        const auto* end = static_cast<const char*> (std::memchr (data + at, 0, size - at));
        if (end == nullptr)
            return std::nullopt;

        const juce::String text (juce::CharPointer_UTF8 (data + at), juce::CharPointer_UTF8 (end));
        at = static_cast<size_t> (end - data) + 1;
        return text;
    };

    juce::StringArray values;

    for (juce::uint32 i = 0; i < count; ++i)
    {
        const auto key = nextString();
        if (! key || key->isEmpty())
            return std::nullopt;

        const auto value = nextString();
        if (! value)
            return std::nullopt;

        values.add (*value);
    }

    if (at != size)
        return std::nullopt;

    return values;
}

/** The binary form after its mark, read from `in` up to the bound and no further. */
Values boundedBinaryFormValues (juce::InputStream& in)
{
    juce::MemoryBlock bytes;
    if (in.readIntoMemoryBlock (bytes, static_cast<juce::pointer_sized_int> (kMaxSettingsBytes + 1)) > kMaxSettingsBytes)
        return std::nullopt;

    return binaryFormValues (bytes);
}

/** The values of the XML form, taken as the framework's loader takes them: a value element's
    first child element as single-line text, or else its "val" attribute. Nothing when the
    guard refuses the document or it is no properties document. */
Values xmlFormValues (const juce::MemoryBlock& bytes)
{
    // The framework's parser takes the bytes as this does, past a byte order mark: as UTF-8
    // or, after a UTF-16 mark, as UTF-16. Its tag match ignores case.
    const auto document = parseUntrustedXml (juce::String::createStringFromData (bytes.getData(), static_cast<int> (bytes.getSize())));
    if (document == nullptr || ! document->getTagName().equalsIgnoreCase ("PROPERTIES"))
        return std::nullopt;

    juce::StringArray values;

    for (const auto* element : document->getChildWithTagNameIterator ("VALUE"))
    {
        if (element->getStringAttribute ("name").isEmpty())
            continue;

        const auto* child = element->getFirstChildElement();
        values.add (child != nullptr ? child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                     : element->getStringAttribute ("val"));
    }

    return values;
}

/** The values of the file in whichever of its three forms the framework would read it. */
Values settingsValues (const juce::File& file)
{
    const auto bytes = readRegularFile (file, kMaxSettingsBytes);
    if (! bytes)
        return std::nullopt;

    // The framework reads a file that starts with one of its binary forms' marks as that form.
    const auto* data = static_cast<const char*> (bytes->getData());
    const auto startsWith = [&] (const char* mark) { return bytes->getSize() >= 4 && std::memcmp (data, mark, 4) == 0; };

    if (startsWith ("PROP") || startsWith ("CPRP"))
    {
        juce::MemoryInputStream afterMark (data + 4, bytes->getSize() - 4, false);
        if (startsWith ("PROP"))
            return boundedBinaryFormValues (afterMark);

        juce::GZIPDecompressorInputStream unpacked (afterMark);
        return boundedBinaryFormValues (unpacked);
    }

    return xmlFormValues (*bytes);
}

/** The framework parses "audioSetup" as XML when the program starts, and every value when it
    saves the file in its XML form. Its parser looks into a text only when, past white space,
    it begins with markup; such a text must pass the guard. */
bool isSafeValue (const juce::String& value)
{
    return ! value.trimStart().startsWithChar ('<') || passesUntrustedXmlGuard (value);
}

bool isReadableSettingsFile (const juce::File& file)
{
    const auto values = settingsValues (file);
    return values && values->size() <= kMaxSettingsValues && std::all_of (values->begin(), values->end(), isSafeValue);
}
} // namespace

juce::File unreadableSettingsCopyOf (const juce::File& settingsFile)
{
    return settingsFile.getSiblingFile (settingsFile.getFileName() + ".unreadable");
}

bool setAsideUnreadableSettingsFile (const juce::File& settingsFile)
{
    if (! settingsFile.existsAsFile() || isReadableSettingsFile (settingsFile))
        return true;

    return settingsFile.replaceFileIn (unreadableSettingsCopyOf (settingsFile));
}
