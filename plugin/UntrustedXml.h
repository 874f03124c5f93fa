#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The one way text from outside the program (saved states, preset files) becomes an XML
    document. The framework's parser expands entities declared in a document type declaration
    without any limit, may read the files such a declaration names, and descends recursively
    into nested elements: a few hundred bytes can run it out of stack. So the text is checked
    first and refused when it

    - is larger than kMaxUntrustedXmlBytes,
    - holds any declaration other than a bare <!DOCTYPE name> (no internal subset, no SYSTEM
      or PUBLIC identifier, no ENTITY),
    - holds a '&' that does not start a well-formed reference (a name, or a decimal or
      hexadecimal character code up to U+10FFFF, closed by ';'): on anything else the
      parser skips ahead to the next semicolon, past quotes and tags, and the nesting it
      then sees would no longer be the nesting counted here,
    - or nests elements deeper than kMaxUntrustedXmlDepth.

    Everything else goes to the framework's parser unchanged, so a valid document reads
    exactly as before. */

/** States and presets are two levels deep; this is generous. */
inline constexpr int kMaxUntrustedXmlDepth = 32;

/** A state or a preset takes a few kilobytes. */
inline constexpr int kMaxUntrustedXmlBytes = 1 << 20;

/** Whether `text` may be given to the framework's parser: the rules above. */
bool passesUntrustedXmlGuard (const juce::String& text);

/** The document element of `text`, or null when the text is refused or does not parse. */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);
