#pragma once

#include <juce_core/juce_core.h>

/** The standalone program's settings file, checked before the framework reads it.

    The framework's properties file reads that file before the processor exists, in one of
    three forms: XML, its binary form ("PROP": a count, then pairs of NUL-terminated key and
    value) or the binary form compressed ("CPRP"). It parses the XML form with its own XML parser, and
    parses values inside any form as XML as well; a hostile file (a self-referencing entity, a
    very deep nesting, a document type naming another file, a compressed form that unpacks to
    gigabytes) would crash or freeze the program on every start. So the file is read first
    with bounds of our own (its size, what it unpacks to, the number of values), and the
    document and every value that the framework would parse go through parseUntrustedXml's
    rules. A file that they refuse, that is not what the framework writes, or that is not a
    regular file (a FIFO would block the start), is renamed to unreadableSettingsCopyOf()
    (replacing an older copy there), so the program starts with fresh settings and the file is
    still there to look at. A missing file, a folder and a readable file are left exactly as
    they are.

    Returns false only when the file is unreadable and could not be moved aside: the
    framework must then not be given it. */
bool setAsideUnreadableSettingsFile (const juce::File& settingsFile);

/** Where setAsideUnreadableSettingsFile() keeps a settings file it did not let through. */
juce::File unreadableSettingsCopyOf (const juce::File& settingsFile);
