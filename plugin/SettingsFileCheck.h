#pragma once

#include <juce_core/juce_core.h>

/** The standalone program's settings file, checked before the framework reads it.

    The framework's properties file parses that file with its own XML parser before the
    processor exists, so a hostile one (a self-referencing entity, a very deep nesting, a
    document type naming another file) would crash the program on every start. This applies
    parseUntrustedXml's rules to it first; a file that they refuse, or that does not parse as
    a properties document, is renamed to unreadableSettingsCopyOf() (replacing an older copy
    there), so the program starts with fresh settings and the file is still there to look at.
    A missing file, a readable one and one in the framework's binary form, which never reaches
    the XML parser, are left exactly as they are.

    Returns false only when the file is unreadable and could not be moved aside: the
    framework must then not be given it. */
bool setAsideUnreadableSettingsFile (const juce::File& settingsFile);

/** Where setAsideUnreadableSettingsFile() keeps a settings file it did not let through. */
juce::File unreadableSettingsCopyOf (const juce::File& settingsFile);
