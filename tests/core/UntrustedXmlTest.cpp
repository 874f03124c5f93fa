// The guard in front of the framework's XML parser: what it lets through reads exactly as the
// parser reads it, and what it refuses sits right beside what it lets through.
#include <gtest/gtest.h>

#include "PluginProcessor.h"
#include "UntrustedXml.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetDocument.h"

namespace
{
const juce::String kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Each level is one more element inside the last, so nested (2) is two a elements, the inner one
// empty. The root counts as level 1, so a text at kMaxUntrustedXmlDepth still passes.
juce::String nested (int depth)
{
    return kHeader + juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth);
}

// A preset document of exactly `bytes` bytes, padded inside a comment.
juce::String presetOfSize (int bytes)
{
    // The text is ASCII, so length() in characters is also its size in bytes. The spaces fill what
    // start and end leave over; bytes must be at least the length of those two together.
    const juce::String start = kHeader + "<ZORVEL_JQ04_PRESET name=\"Padded\"/><!--";
    const juce::String end = "-->";
    return start + juce::String::repeatedString (" ", bytes - start.length() - end.length()) + end;
}

// The framework parses first, so a document that it rejects itself fails with its own message and
// does not look like a refusal by the guard. The ASSERTs leave only this function; the caller goes
// on to its next document.
void expectReadsAsTheFrameworkReadsIt (const juce::String& text)
{
    const auto framework = juce::parseXML (text);
    ASSERT_NE (framework, nullptr) << "the framework itself does not parse it";
    const auto guarded = parseUntrustedXml (text);
    ASSERT_NE (guarded, nullptr);
    EXPECT_EQ (guarded->toString(), framework->toString());
}
} // namespace

TEST (UntrustedXmlTest, WhatTheProgramWritesReadsExactlyAsTheParserReadsIt)
{
    ZORVELJQ04Processor processor;
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // Skips 8 bytes in front of the XML and one behind it, hence size - 9: two 32-bit words come
    // first and a closing zero last, as JUCE's copyXmlToBinary lays it out.
    expectReadsAsTheFrameworkReadsIt (juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8,
                                                              static_cast<int> (state.getSize()) - 9));

    for (const auto& factory : factoryPresetTable)
    {
        SCOPED_TRACE (factory.fileName);
        expectReadsAsTheFrameworkReadsIt (juce::String::fromUTF8 (factory.document));
    }

    // Every character that the writer escapes, and one it writes as a character reference.
    const auto name = juce::String (juce::CharPointer_UTF8 ("<Tom & \"Jerry's\"> \xc2\xb7 \x01 \xf0\x9f\x8e\xb9"));
    juce::MemoryOutputStream written;
    createPresetXml (processor.apvts, name, "Keys", 5)->writeTo (written, {});
    expectReadsAsTheFrameworkReadsIt (written.toUTF8());
    // Agreement with the framework would also hold if both lost a character, so the name is
    // compared with the text that went in.
    EXPECT_EQ (parseUntrustedXml (written.toUTF8())->getStringAttribute ("name"), name);
}

TEST (UntrustedXmlTest, UnusualButHarmlessMarkupReadsExactlyAsTheParserReadsIt)
{
    // Comments and CDATA may hold what is refused outside them, such as an ENTITY declaration.
    // 1114111 is 0x10FFFF, the last code point.
    const char* const documents[] = {
        "<R a=\"1\"><!-- <b> & <!DOCTYPE x [ ]> --></R>",
        "<R><![CDATA[ <b> &undeclared <!ENTITY x \"y\"> ]]></R>",
        "<?pi <b> & ?><R/>",
        "<!DOCTYPE R>\n<R/>",
        "<R a='say \"hi\" > bye' b=\"it's\"/>",
        "<R a=\"&#65;&#x42;&#X10FFFF;&#1114111;&#0065;\">&AMP;&lt;&Gt;&quot;&apos;&#10;</R>",
        "<R a=\"&nbsp;\">&undeclared.name-2;</R>",
        "<R>\n  text with > and ] in it\n  <b c=\"d\"/>\n</R>",
    };

    for (const auto* document : documents)
    {
        SCOPED_TRACE (document);
        expectReadsAsTheFrameworkReadsIt (kHeader + document);
    }

    expectReadsAsTheFrameworkReadsIt (nested (kMaxUntrustedXmlDepth));
    expectReadsAsTheFrameworkReadsIt (presetOfSize (kMaxUntrustedXmlBytes));
}

TEST (UntrustedXmlTest, RefusesEveryDeclarationButABareDocumentTypeAndEveryMalformedReference)
{
    // 0x110000 and 1114112 are the same number, one past the last code point. After &q the next
    // semicolon lies in another attribute: a reference has to close within its own value.
    const char* const documents[] = {
        "<!DOCTYPE R []><R/>",
        "<!DOCTYPE R [<!ELEMENT R ANY>]><R/>",
        "<!DOCTYPE R PUBLIC \"-//x//y\" \"y.dtd\"><R/>",
        "<!DOCTYPE R SYSTEM \"y.dtd\"><R/>",
        "<!ENTITY a \"b\"><R/>",
        "<R><!ENTITY a \"b\"></R>",
        "<R a=\"&#x110000;\"/>",
        "<R a=\"&#1114112;\"/>",
        "<R a=\"&#x123456789;\"/>",
        "<R>&#;</R>",
        "<R>&#x;</R>",
        "<R>&#12a;</R>",
        "<R>&;</R>",
        "<R>&a b;</R>",
        "<R>fish & chips</R>",
        "<R a=\"&q\" b=\";\"/>",
        "<R <?pi?>/>",
        "<R <!-- c -->/>",
        "< R/>",
        "<R a=b/>",
    };

    for (const auto* document : documents)
    {
        SCOPED_TRACE (document);
        EXPECT_EQ (parseUntrustedXml (kHeader + document), nullptr);
    }
}

TEST (UntrustedXmlTest, RefusesNestingAndSizeJustPastTheirLimits)
{
    // Both limits are inclusive: the test above passes texts exactly at them, and one level or one
    // byte more is refused.
    EXPECT_EQ (parseUntrustedXml (nested (kMaxUntrustedXmlDepth + 1)), nullptr);
    EXPECT_EQ (parseUntrustedXml (presetOfSize (kMaxUntrustedXmlBytes + 1)), nullptr);
}
