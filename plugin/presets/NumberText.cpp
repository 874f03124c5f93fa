#include "NumberText.h"

#include <charconv>
#include <limits>

juce::String formatNumber (double value)
{
    // to_chars with a precision prints exactly as "%.9g" does in the C locale.
    char text[32];
    const auto result = std::to_chars (std::begin (text), std::end (text), value,
                                       std::chars_format::general, 9);
    return juce::String (text, static_cast<size_t> (result.ptr - text));
}

int64_t parseSaturatingInt64 (const juce::String& text)
{
    auto p = text.toRawUTF8();

    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;

    const bool negative = (*p == '-');
    if (*p == '-' || *p == '+')
        ++p;

    // Accumulated as a negative number, whose range reaches one further than the positive one.
    constexpr auto lowest = std::numeric_limits<int64_t>::min();
    int64_t result = 0;
    bool saturated = false;

    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const int digit = *p - '0';
        if (result < (lowest + digit) / 10)
            saturated = true;
        else
            result = result * 10 - digit;
    }

    if (negative)
        return saturated ? lowest : result;

    if (saturated || result == lowest)
        return std::numeric_limits<int64_t>::max();

    return -result;
}
