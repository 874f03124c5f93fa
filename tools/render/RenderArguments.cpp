/*
 * Turns the command line into a complete render request, or into a message about the first
 * argument that does not fit. The main loop takes options in order and hands each value to a
 * helper, which splits it, parses its numbers strictly and checks their ranges before storing
 * anything. Settings go through a table that ties each name to a member and its range. The length
 * is worked out last, because its default depends on the latest event.
 */
#include "RenderArguments.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>
#include <variant>

namespace jq04
{

// The rate limits, the default rate and the default lengths are written out in this text, so they
// must change along with kMinRate, kMaxRate, kTailSeconds and the defaults in RenderArguments.
const char* const kRenderUsage =
    "usage: jq04_render [options] OUTPUT.wav\n"
    "Renders one voice offline into a mono 32-bit float WAV file.\n"
    "  --rate HZ               sample rate, 8000 to 384000 (default 48000)\n"
    "  --seconds S             length (default: 1 s past the last event, 1 s without events)\n"
    "  --set NAME=VALUE        a settings field in its parameter's units and range, for\n"
    "                          example cutoff=0.5, attack=0.3 (seconds), wave=0 (PWM);\n"
    "                          filterMode=1 (Mark II) sets the oscillator model too\n"
    "  --note START:KEY:LENGTH key 0..127 held from START for LENGTH seconds\n"
    "  --on TIME:KEY           key pressed at TIME seconds\n"
    "  --off TIME:KEY          key released at TIME seconds\n";

namespace
{
    constexpr double kMinRate = 8000.0;
    constexpr double kMaxRate = 384000.0;
    // Limits every single time, a given length and the default length. At the highest rate this is
    // 230400000 samples, which still fits the WAV writer's 32-bit sizes.
    constexpr double kMaxSeconds = 600.0;
    constexpr double kTailSeconds = 1.0;

    using Field = std::variant<int32_t VoiceSettings::*, float VoiceSettings::*>;

    // Each field with the range of the parameter that fills it (a choice: its first and last
    // index; a switch: 0 and 1).
    struct NamedField
    {
        std::string_view name;
        Field field;
        double lowest;
        double highest;
    };

    // The type of each member pointer selects the variant's alternative, and with it whether
    // setField insists on a whole number. The ranges are inclusive at both ends.
    constexpr NamedField kFields[] = {
        { "wave", &VoiceSettings::wave, 0, 4 },
        { "feet", &VoiceSettings::feet, 0, 4 },
        { "resonance", &VoiceSettings::resonance, 0, 1 },
        { "modDest", &VoiceSettings::modDest, 0, 1 },
        { "filterMode", &VoiceSettings::filterMode, 0, 1 },
        { "vcaMode", &VoiceSettings::vcaMode, 0, 1 },
        { "voiceMode", &VoiceSettings::voiceMode, 0, 1 },
        { "panMode", &VoiceSettings::panMode, 0, 2 },
        { "spread", &VoiceSettings::spread, 0, 1 },
        { "model", &VoiceSettings::model, 0, 1 },
        { "noiseFloor", &VoiceSettings::noiseFloor, 0, 1 },
        { "glideRelease", &VoiceSettings::glideRelease, 0, 1 },
        { "vcfKeyTrack", &VoiceSettings::vcfKeyTrack, 0, 1 },
        { "vcfKeyTune", &VoiceSettings::vcfKeyTune, 0, 1 },
        { "egLoop", &VoiceSettings::egLoop, 0, 1 },
        { "lfoAudio", &VoiceSettings::lfoAudio, 0, 1 },
        { "thump", &VoiceSettings::thump, 0, 1 },
        { "thumpAmount", &VoiceSettings::thumpAmount, -1, 1 },   // negative: the automatic amount
        { "vcaRank", &VoiceSettings::vcaRank, 0, 2 },
        { "pitch", &VoiceSettings::pitch, -12, 12 },
        { "tune", &VoiceSettings::tune, -50, 50 },
        { "glide", &VoiceSettings::glide, 0, 6 },
        { "pwmSpeed", &VoiceSettings::pwmSpeed, 0.435, 8.25 },
        { "cutoff", &VoiceSettings::cutoff, 0, 1 },
        { "resonanceC", &VoiceSettings::resonanceC, 0, 1 },
        { "vcfEgDepth", &VoiceSettings::vcfEgDepth, 0, 1 },
        { "breathVcf", &VoiceSettings::breathVcf, 0, 1 },
        { "attack", &VoiceSettings::attack, 0.00396, 4.4 },
        { "decay", &VoiceSettings::decay, 0.00396, 4.4 },
        { "sustain", &VoiceSettings::sustain, 0, 1 },
        { "release", &VoiceSettings::release, 0.00396, 4.4 },
        { "vcaEgDepth", &VoiceSettings::vcaEgDepth, 0, 1 },
        { "breathVca", &VoiceSettings::breathVca, 0, 1 },
        { "volume", &VoiceSettings::volume, 0, 1 },
        { "lfoSpeed", &VoiceSettings::lfoSpeed, 0.418, 19.5 },
        { "modDepth", &VoiceSettings::modDepth, 0, 1 },
        { "age", &VoiceSettings::age, 0, 1 },
    };

    // A row added to or removed from the table must change this number too.
    static_assert (std::size (kFields) == 37, "every settings field can be set by name");

    // Writes limits for messages in short form: %g gives -12 and 0.00396 without trailing zeros.
    std::string formatNumber (double value)
    {
        char text[32];
        std::snprintf (text, sizeof (text), "%g", value);
        return text;
    }

    // Accepts a number only if it takes up the whole text, so "1.5s" and an empty text fail.
    // from_chars ignores the locale, so the decimal sign is always a point, and it skips no
    // leading spaces. It does read "inf" and "nan", which is why the value must also be finite.
    std::optional<double> parseNumber (std::string_view text)
    {
        double value = 0.0;
        const auto* end = text.data() + text.size();
        const auto [last, error] = std::from_chars (text.data(), end, value);

        if (text.empty() || error != std::errc() || last != end || ! std::isfinite (value))
            return std::nullopt;

        return value;
    }

    // The key is read as a number first, so "60" and "60.0" both give 60, while "60.5" and "128"
    // are refused.
    std::optional<int> parseKey (std::string_view text)
    {
        const auto value = parseNumber (text);
        if (! value || *value != std::floor (*value) || *value < 0.0 || *value > 127.0)
            return std::nullopt;

        return static_cast<int> (*value);
    }

    // Zero passes here; callers that need a positive length check for it themselves.
    std::optional<double> parseTime (std::string_view text)
    {
        const auto value = parseNumber (text);
        if (! value || *value < 0.0 || *value > kMaxSeconds)
            return std::nullopt;

        return value;
    }

    // Returns one part more than there are colons: "0:60:1" gives three, "0::1" has an empty
    // middle part and an empty text gives one empty part. The parts are views into the given text
    // and must not outlive it.
    std::vector<std::string_view> splitAtColons (std::string_view text)
    {
        std::vector<std::string_view> parts;

        for (size_t start = 0;;)
        {
            const auto colon = text.find (':', start);
            // Without another colon the count is far larger than the rest of the text, and substr
            // then cuts it to the end.
            parts.push_back (text.substr (start, colon - start));

            if (colon == std::string_view::npos)
                return parts;

            start = colon + 1;
        }
    }

    // Applies one NAME=VALUE to the settings. All checks come before the assignment, so a refused
    // value leaves the settings as they were.
    bool setField (std::string_view assignment, VoiceSettings& settings, std::string& error)
    {
        // Only the first equals sign separates; a second one stays in the value, where parseNumber
        // refuses it.
        const auto equals = assignment.find ('=');
        if (equals == std::string_view::npos)
        {
            error = "--set expects NAME=VALUE, got \"" + std::string (assignment) + "\"";
            return false;
        }

        const auto name = assignment.substr (0, equals);
        const auto text = assignment.substr (equals + 1);

        const auto* named = std::find_if (std::begin (kFields), std::end (kFields),
                                          [name] (const NamedField& f) { return f.name == name; });
        if (named == std::end (kFields))
        {
            error = "unknown settings field \"" + std::string (name) + "\"";
            return false;
        }

        const auto value = parseNumber (text);
        if (! value)
        {
            error = "the value of " + std::string (name) + " is not a finite number: \"" + std::string (text) + "\"";
            return false;
        }

        // Compared as a double, before any narrowing, so the casts below only see values within
        // the field's range.
        if (*value < named->lowest || *value > named->highest)
        {
            error = std::string (name) + " must lie between " + formatNumber (named->lowest) + " and "
                  + formatNumber (named->highest) + ", got \"" + std::string (text) + "\"";
            return false;
        }

        // get_if gives nullptr for a float field, which then falls through to the last assignment.
        if (const auto* intField = std::get_if<int32_t VoiceSettings::*> (&named->field))
        {
            if (*value != std::floor (*value))
            {
                error = std::string (name) + " takes a whole number (a choice index or 0/1), got \"" + std::string (text) + "\"";
                return false;
            }

            // Options act in the order given: filterMode=1 followed by model=0 leaves model at 0,
            // while the other order leaves it at 1.
            settings.*(*intField) = static_cast<int32_t> (*value);

            // One parameter fills both model fields, as in the processor's snapshot; `model`
            // alone still sets the oscillator model by itself.
            if (*intField == &VoiceSettings::filterMode)
                settings.model = settings.filterMode;

            return true;
        }

        settings.*std::get<float VoiceSettings::*> (named->field) = static_cast<float> (*value);
        return true;
    }

    // Turns a held note into a press and a release: "0.5:60:2" presses key 60 at 0.5 s and
    // releases it at 2.5 s. Start and length are limited separately, so the release may lie beyond
    // 600 s.
    bool addNote (std::string_view text, std::vector<NoteEvent>& events, std::string& error)
    {
        const auto parts = splitAtColons (text);
        // The number of parts is tested before each index; a wrong number leaves all three values
        // empty and ends in the same message as a bad value.
        const auto start = parts.size() == 3 ? parseTime (parts[0]) : std::nullopt;
        const auto key = parts.size() == 3 ? parseKey (parts[1]) : std::nullopt;
        const auto length = parts.size() == 3 ? parseTime (parts[2]) : std::nullopt;

        if (! start || ! key || ! length || *length <= 0.0)
        {
            error = "--note expects START:KEY:LENGTH (seconds >= 0, key 0..127, length > 0), got \"" + std::string (text) + "\"";
            return false;
        }

        // The renderer keeps the given order for equal times. With 0:60:1 followed by 1:60:1, the
        // first note's release at 1 s therefore comes before the second one's press.
        events.push_back ({ *start, *key, true });
        events.push_back ({ *start + *length, *key, false });
        return true;
    }

    // Adds a single press or release. The option's name serves both the message and the choice:
    // anything but "--on" becomes a release, so the caller passes only the two names.
    bool addEvent (std::string_view option, std::string_view text, std::vector<NoteEvent>& events, std::string& error)
    {
        const auto parts = splitAtColons (text);
        const auto time = parts.size() == 2 ? parseTime (parts[0]) : std::nullopt;
        const auto key = parts.size() == 2 ? parseKey (parts[1]) : std::nullopt;

        if (! time || ! key)
        {
            error = std::string (option) + " expects TIME:KEY (seconds >= 0, key 0..127), got \"" + std::string (text) + "\"";
            return false;
        }

        events.push_back ({ *time, *key, option == "--on" });
        return true;
    }
}

bool parseRenderArguments (const std::vector<std::string>& arguments, RenderArguments& result, std::string& error)
{
    // Clears what an earlier call may have left, so that options not given have their defaults.
    result = {};
    // Stays empty until --seconds is seen, which tells a given length from the default. If the
    // option is repeated, the last one counts.
    std::optional<double> seconds;

    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string_view argument = arguments[i];

        // Anything that does not begin with two dashes is taken as the output file, even "-x".
        if (! argument.starts_with ("--"))
        {
            if (! result.outputPath.empty())
            {
                error = "more than one output file: \"" + result.outputPath + "\" and \"" + std::string (argument) + "\"";
                return false;
            }

            result.outputPath = argument;
            continue;
        }

        // Every option takes a value, so this is tested before the name is looked at; an unknown
        // option in last place gets this message.
        if (i + 1 >= arguments.size())
        {
            error = std::string (argument) + " needs a value";
            return false;
        }

        // Moving the index on keeps the loop from reading the value as an argument of its own. The
        // value may itself begin with a dash, as in a negative number.
        const std::string_view value = arguments[++i];

        if (argument == "--rate")
        {
            const auto rate = parseNumber (value);
            if (! rate || *rate < kMinRate || *rate > kMaxRate || *rate != std::floor (*rate))
            {
                error = "--rate expects a whole sample rate from 8000 to 384000 Hz, got \"" + std::string (value) + "\"";
                return false;
            }

            result.sampleRate = *rate;
        }
        else if (argument == "--seconds")
        {
            seconds = parseTime (value);
            if (! seconds || *seconds <= 0.0)
            {
                error = "--seconds expects a length above 0 and up to 600 s, got \"" + std::string (value) + "\"";
                return false;
            }
        }
        else if (argument == "--set")
        {
            if (! setField (value, result.settings, error))
                return false;
        }
        else if (argument == "--note")
        {
            if (! addNote (value, result.events, error))
                return false;
        }
        else if (argument == "--on" || argument == "--off")
        {
            if (! addEvent (argument, value, result.events, error))
                return false;
        }
        else
        {
            error = "unknown option " + std::string (argument);
            return false;
        }
    }

    if (result.outputPath.empty())
    {
        error = "no output file given";
        return false;
    }

    // Found by search because events stand in the order of the options, not of their times.
    // Starting at 0 gives a length of 1 s without events.
    double lastEvent = 0.0;
    for (const auto& event : result.events)
        lastEvent = std::max (lastEvent, event.seconds);

    // A last release at 2.5 s gives 3.5 s, and one at 700 s is cut to 600 s. A given length is
    // used as it is, even if events lie past it.
    result.seconds = seconds ? *seconds : std::min (kMaxSeconds, lastEvent + kTailSeconds);
    return true;
}

} // namespace jq04
