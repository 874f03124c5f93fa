#include "UntrustedXml.h"

#include <algorithm>
#include <string_view>

namespace
{
bool isSpace (char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The framework's name characters; every byte of a non-ASCII character counts as one, which
// at worst makes this check stricter than the parser.
bool isNameChar (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || c == '_' || c == '-' || c == ':' || c == '.' || static_cast<unsigned char> (c) >= 0x80;
}

/** Walks the markup of a document the way the framework's parser does, tracking the element
    nesting, and answers whether the parser can be given it. Wherever the parser would be
    lenient in a way that could move it out of step with this walk, the walk refuses. */
class MarkupCheck
{
public:
    explicit MarkupCheck (std::string_view utf8) : text (utf8) {}

    bool passes()
    {
        while (at < text.size())
        {
            if (text[at] == '&')
            {
                if (! reference())
                    return false;
            }
            else if (text[at] != '<')
            {
                ++at;
            }
            // The parser looks for each end from where these starts end, never inside them.
            else if (startsWith ("<!--"))
            {
                skipPast ("-->", at + 4);
            }
            else if (startsWith ("<![CDATA["))
            {
                skipPast ("]]>", at + 9);
            }
            else if (startsWith ("<?"))
            {
                skipPast ("?>", at + 2);
            }
            else if (startsWith ("<!"))
            {
                if (! bareDocumentType())
                    return false;
            }
            else if (startsWith ("</"))
            {
                skipPast (">", at + 2);
                depth = std::max (depth - 1, 0);
            }
            else if (! startTag())
            {
                return false;
            }
        }

        return true;
    }

private:
    std::string_view text;
    size_t at = 0;
    int depth = 0;

    bool startsWith (std::string_view s) const { return text.substr (at).starts_with (s); }

    void skipPast (std::string_view end, size_t from)
    {
        const auto found = text.find (end, std::min (from, text.size()));
        at = found == std::string_view::npos ? text.size() : found + end.size();
    }

    size_t skipWhile (bool (*matches) (char))
    {
        const auto start = at;
        while (at < text.size() && matches (text[at]))
            ++at;
        return at - start;
    }

    // Only the bare form names nothing that the parser would expand or read.
    bool bareDocumentType()
    {
        if (! startsWith ("<!DOCTYPE"))
            return false;

        at += 9;
        if (skipWhile (isSpace) == 0 || skipWhile (isNameChar) == 0)
            return false;

        skipWhile (isSpace);
        if (at >= text.size() || text[at] != '>')
            return false;

        ++at;
        return true;
    }

    bool reference()
    {
        const auto end = text.find (';', at);
        if (end == std::string_view::npos)
            return false;

        const auto body = text.substr (at + 1, end - at - 1);
        at = end + 1;

        if (! body.starts_with ('#'))
            return ! body.empty() && std::all_of (body.begin(), body.end(), isNameChar);

        // The parser takes at most 8 hexadecimal or 12 decimal digits.
        const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
        const auto digits = body.substr (hex ? 2 : 1);
        if (digits.empty() || digits.size() > (hex ? 8u : 12u))
            return false;

        uint64_t code = 0;
        for (const char c : digits)
        {
            const int digit = hex ? juce::CharacterFunctions::getHexDigitValue (static_cast<juce::juce_wchar> (c))
                                  : (c >= '0' && c <= '9' ? c - '0' : -1);
            if (digit < 0)
                return false;
            code = code * (hex ? 16u : 10u) + static_cast<uint64_t> (digit);
        }

        return code <= 0x10FFFF;
    }

    // A start tag as the parser reads it: a name right after '<', then attributes, each a
    // name, '=' and a quoted value. The parser would skip white space and comments in places
    // where this refuses them.
    bool startTag()
    {
        ++at;
        if (skipWhile (isNameChar) == 0)
            return false;

        for (;;)
        {
            skipWhile (isSpace);

            if (at >= text.size())
                return true; // nothing left that could nest; the parser decides

            if (startsWith ("/>"))
            {
                at += 2;
                return true;
            }

            if (text[at] == '>')
            {
                ++at;
                return ++depth <= kMaxUntrustedXmlDepth;
            }

            if (skipWhile (isNameChar) == 0)
                return false;

            skipWhile (isSpace);
            if (at >= text.size() || text[at] != '=')
                return false;

            ++at;
            skipWhile (isSpace);
            if (at >= text.size() || (text[at] != '"' && text[at] != '\''))
                return false;

            const char quote = text[at++];

            while (at < text.size() && text[at] != quote)
            {
                if (text[at] != '&')
                    ++at;
                else if (! reference())
                    return false;
            }

            if (at < text.size())
                ++at; // past the closing quote
        }
    }
};
} // namespace

bool passesUntrustedXmlGuard (const juce::String& text)
{
    return text.getNumBytesAsUTF8() <= static_cast<size_t> (kMaxUntrustedXmlBytes)
        && MarkupCheck (text.toRawUTF8()).passes();
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    if (! passesUntrustedXmlGuard (text))
        return nullptr;

    return juce::parseXML (text);
}
