// The standalone program's entry point: the framework's own, with the settings file checked
// first. The framework's application reads that file with its own XML parser before our
// processor exists, so this is the only place where the check can come before it.
#include "SettingsFileCheck.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <iostream>

// The framework's standalone application, made by its plug-in client.
juce::JUCEApplicationBase* juce_CreateApplication();

namespace
{
// The options the framework's standalone application gives its settings file.
juce::File standaloneSettingsFile()
{
    juce::PropertiesFile::Options options;
    options.applicationName = juce::CharPointer_UTF8 (JucePlugin_Name);
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
   #if JUCE_LINUX || JUCE_BSD
    options.folderName = "~/.config";
   #endif
    return options.getDefaultFile();
}
} // namespace

extern "C" JUCE_MAIN_FUNCTION
{
    const auto settingsFile = standaloneSettingsFile();
    if (! setAsideUnreadableSettingsFile (settingsFile))
    {
        std::cerr << "The settings file " << settingsFile.getFullPathName() << " cannot be read and cannot be moved aside to "
                  << unreadableSettingsCopyOf (settingsFile).getFullPathName() << ": move or remove it, then start again.\n";
        return 1;
    }

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (JUCE_MAIN_FUNCTION_ARGS);
}
