#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace jq04test
{
/** One hostile document for the instrument's XML readers. */
struct HostileDocument
{
    const char* what;
    juce::String text;
    bool refused = false;         // refused before it reaches the parser
    bool valuesNotFinite = false; // it parses, and every value in it reads as no finite float
};

/** Documents that must neither crash an instance nor make its sound non-finite, each with the
    root element `rootTag`. Those that attack through values hold one PARAM child for each
    id in `parameterIds`. The entity declarations are written so that the framework's own
    parser, which takes a sub-entity's name at an offset given by the entity's position in
    the declaration, really does recurse on them. */
inline std::vector<HostileDocument> hostileDocuments (const juce::String& rootTag, const juce::StringArray& parameterIds)
{
    const juce::String header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const auto repeated = [] (const juce::String& text, int times) { return juce::String::repeatedString (text, times); };

    const auto declaring = [&] (const juce::String& declaration)
    {
        return header + "<!DOCTYPE " + rootTag + " " + declaration + ">\n<" + rootTag + " name=\"&a;\"/>\n";
    };

    const auto withValues = [&] (const juce::String& root, const juce::String& param, const juce::String& value,
                                 const juce::String& norm)
    {
        auto text = header + "<" + root + " name=\"Hostile\">";
        for (const auto& id : parameterIds)
            text << "<" << param << " id=\"" << id << "\" value=\"" << value << "\" norm=\"" << norm << "\"/>";
        return text + "</" + root + ">\n";
    };

    // A reference to `name` from the value of the entity declared at `position` (from 0, the
    // declarations separated by spaces), placed where the framework's parser looks for it.
    const auto referenceTo = [&] (const juce::String& name, int position)
    {
        return "&" + repeated ("_", 3 * position + 1) + name + ";";
    };

    // Ten levels, each entity ten references to the next.
    juce::String levels;
    for (int level = 0; level < 10; ++level)
    {
        const auto name = juce::String::charToString (static_cast<juce::juce_wchar> ('a' + level));
        const auto next = juce::String::charToString (static_cast<juce::juce_wchar> ('b' + level));
        levels << "<!ENTITY " << name << " \"" << repeated (referenceTo (next, level), 10) << "\"> ";
    }

    constexpr int deep = 60000;

    return {
        { "self-referencing entity", declaring ("[<!ENTITY a \"" + referenceTo ("a", 0) + "\">]"), true },
        { "self-referencing entity after another token", declaring ("[x <!ENTITY a \"&__a;\">]"), true },
        { "two entities referring to each other",
          declaring ("[<!ENTITY a \"" + referenceTo ("b", 0) + "\"> <!ENTITY b \"" + referenceTo ("a", 1) + "\">]"), true },
        { "exponential entity expansion", declaring ("[" + levels + "]"), true },
        { "external entity", declaring ("[<!ENTITY a SYSTEM \"/etc/passwd\">]"), true },
        { "external document type", declaring ("SYSTEM \"/etc/passwd\""), true },
        { "parameter entity", declaring ("[<!ENTITY % p \"<!ENTITY a 'x'>\"> %p;]"), true },
        { "very deep nesting",
          header + "<" + rootTag + ">" + repeated ("<a>", deep) + repeated ("</a>", deep) + "</" + rootTag + ">", true },
        { "nesting hidden behind a malformed reference",
          header + "<" + rootTag + " k=\"&q\" j=';\">" + repeated ("<a>", deep), true },
        { "nesting hidden by a comment inside a tag",
          header + "<" + rootTag + ">" + repeated ("<a <!-- /> -->>", deep), true },
        { "values that are no number", withValues (rootTag, "PARAM", "nan", "nan"), false, true },
        { "infinite values", withValues (rootTag, "PARAM", "inf", "-inf"), false, true },
        { "values beyond a float", withValues (rootTag, "PARAM", "-1e39", "1e39"), false, true },
        { "lower-case tags", withValues (rootTag.toLowerCase(), "param", "0.5", "0.5"), false },
    };
}
} // namespace jq04test
