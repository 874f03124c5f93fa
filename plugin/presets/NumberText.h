#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/** The number texts of preset documents and the saved state, independent of the C locale. */

/** The C formatting rule "%.9g": nine significant digits, no trailing zeros. */
juce::String formatNumber (double value);

/** A 64-bit decimal reading in the manner of the C library: leading white space skipped, an
    optional sign, then digits up to the first non-digit; no digits give 0, and a number
    beyond the 64-bit range saturates at its end. */
int64_t parseSaturatingInt64 (const juce::String& text);
