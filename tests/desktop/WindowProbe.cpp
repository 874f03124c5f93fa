// The desktop tests' hands and eyes on a real X display, for shell scripts:
//   jq04_window_probe wait TITLE SECONDS      a window whose title contains TITLE is shown
//   jq04_window_probe gone TITLE SECONDS      no such window is left
//   jq04_window_probe painted TITLE X Y SECONDS  the window shows something other than black
//                                             at (X, Y) of it
//   jq04_window_probe snapshot TITLE FILE     saves what the window shows as PNG
//   jq04_window_probe size TITLE              prints the window's width and height
//   jq04_window_probe click TITLE X Y         left click at (X, Y) of the window
//   jq04_window_probe drag TITLE X Y X Y...   left-button press at the first point, moves
//                                             through the others, release at the last
//   jq04_window_probe key TITLE KEY           press and release of a key by its X name
//                                             ("Down", "Return"): it goes to the focus
//   jq04_window_probe close TITLE             the close button's request
//   jq04_window_probe wake TITLE              makes the program read the events it was sent;
//                                             the waits for a program's reaction do it too
//   jq04_window_probe list                    prints the titles of the shown top-level windows
//   jq04_window_probe savedstate SETTINGS     prints, as XML, the plug-in state that the
//                                             standalone program keeps in its settings file
//   jq04_window_probe hold                    creates the window manager's protocol atoms and
//                                             stays connected until terminated (see below)
// Exits with 0 on success, 1 when the window is missing or the action fails, 2 on bad use.
#include "X11Desktop.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

namespace
{
/** The state that the framework's standalone wrapper stores under "filterState" in its
    settings file: the processor's state blob, in the framework's own base-64 text. */
std::unique_ptr<juce::XmlElement> savedState (const juce::File& settingsFile)
{
    const auto settings = juce::parseXML (settingsFile);
    if (settings == nullptr)
        return nullptr;

    for (const auto* value : settings->getChildWithTagNameIterator ("VALUE"))
    {
        juce::MemoryBlock blob;
        if (value->getStringAttribute ("name") == "filterState" && blob.fromBase64Encoding (value->getStringAttribute ("val")))
            return juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));
    }
    return nullptr;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::StringArray args (argv + 1, argc - 1);
    jq04test::X11Desktop desktop;

    // Without a window manager, nothing has created the atoms of the close request when the
    // framework looks them up at start: run `hold` in the background, and start the program
    // once it has printed "ready".
    if (args.size() == 1 && args[0] == "hold")
    {
        if (! desktop.createWindowManagerAtoms())
            return 1;
        std::cout << "ready" << std::endl;
        for (;;)
            juce::Thread::sleep (1000);
    }

    if (args.size() == 1 && args[0] == "list")
    {
        for (const auto& title : desktop.windowTitles())
            std::cout << title << "\n";
        return desktop.isOpen() ? 0 : 1;
    }

    if (args.size() == 2 && args[0] == "savedstate")
    {
        const auto state = savedState (juce::File::getCurrentWorkingDirectory().getChildFile (args[1]));
        if (state == nullptr)
            return 1;
        std::cout << state->toString() << "\n";
        return 0;
    }

    if (args.size() < 2)
    {
        std::cerr << "usage: jq04_window_probe wait|gone|painted|snapshot|size|click|drag|key|close|wake TITLE [...] | list | hold"
                     " | savedstate SETTINGS\n";
        return 2;
    }

    if (! desktop.isOpen())
    {
        std::cerr << "no X display\n";
        return 1;
    }

    const auto& command = args[0];
    const auto& title = args[1];

    if (command == "wait" && args.size() == 3)
        return desktop.waitForWindow (title, args[2].getDoubleValue()) ? 0 : 1;

    if (command == "gone" && args.size() == 3)
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + args[2].getDoubleValue() * 1000.0;
        while (const auto window = desktop.findWindow (title))
        {
            desktop.wake (*window);
            if (juce::Time::getMillisecondCounterHiRes() > deadline)
                return 1;
            juce::Thread::sleep (50);
        }
        return 0;
    }

    const auto window = desktop.findWindow (title);
    if (! window)
    {
        std::cerr << "no window titled " << title << "\n";
        return 1;
    }

    if (command == "painted" && args.size() == 5)
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + args[4].getDoubleValue() * 1000.0;
        const juce::Point<int> at { args[2].getIntValue(), args[3].getIntValue() };
        for (;;)
        {
            desktop.wake (*window);
            const auto picture = desktop.capture (*window);
            if (picture.getBounds().contains (at) && picture.getPixelAt (at.x, at.y) != juce::Colour (0xFF000000))
                return 0;
            if (juce::Time::getMillisecondCounterHiRes() > deadline)
                return 1;
            juce::Thread::sleep (50);
        }
    }

    if (command == "snapshot" && args.size() == 3)
        return jq04test::writePng (desktop.capture (*window), juce::File (args[2])) ? 0 : 1;

    if (command == "size" && args.size() == 2)
    {
        const auto area = desktop.screenArea (*window);
        std::cout << area.getWidth() << " " << area.getHeight() << "\n";
        return 0;
    }

    if (command == "click" && args.size() == 4)
        return desktop.click (*window, args[2].getIntValue(), args[3].getIntValue()) ? 0 : 1;

    if (command == "drag" && args.size() >= 6 && args.size() % 2 == 0)
    {
        std::vector<juce::Point<int>> path;
        for (int i = 2; i < args.size(); i += 2)
            path.push_back ({ args[i].getIntValue(), args[i + 1].getIntValue() });
        return desktop.drag (*window, path) ? 0 : 1;
    }

    if (command == "key" && args.size() == 3)
        return desktop.typeKey (args[2]) ? 0 : 1;

    if (command == "close" && args.size() == 2)
    {
        desktop.requestClose (*window);
        return 0;
    }

    if (command == "wake" && args.size() == 2)
    {
        desktop.wake (*window);
        return 0;
    }

    std::cerr << "bad arguments\n";
    return 2;
}
