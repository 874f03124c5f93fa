/*
 * Binds a voice's recorded-wave oscillators to one model's data and lends them spur generators the
 * bank owns, which spursOf then hands out by wave number.
 */
#include "oscillators/OscillatorBank.h"

#include "data/RecordedWaveforms.h"

namespace jq04
{

void OscillatorBank::prepare (double rate)
{
    if (model)
    {
        square.prepare (rate, kMk2SquareFrequencies, kMk2SquareCycles);
        sawtooth.prepare (rate, kMk2SawtoothFrequencies, kMk2SawtoothCycles);
        pulse.prepare (rate, kMk2PulseFrequencies, kMk2PulseCycles);
        pwm.tables = WavetablePwm::getTables (rate, kMk2PwmFrequencies, kMk2PwmWidths, kMk2PwmTableA, kMk2PwmTableB);
    }
    else
    {
        square.prepare (rate, kMk1SquareFrequencies, kMk1SquareCycles);
        sawtooth.prepare (rate, kMk1SawtoothFrequencies, kMk1SawtoothCycles);
        pulse.prepare (rate, kMk1PulseFrequencies, kMk1PulseCycles);
        pwm.tables = WavetablePwm::getTables (rate, kMk1PwmFrequencies, kMk1PwmWidths, kMk1PwmTableA, kMk1PwmTableB);
    }

    // Each call zeroes the tone phases and noise state and reseeds from the rate, so spurs restart
    // even if the model is unchanged.
    squareSpurs.prepare (rate, model ? &kSpursSquareMk2 : &kSpursSquareMk1);
    sawtoothSpurs.prepare (rate, model ? &kSpursSawtoothMk2 : &kSpursSawtoothMk1);
    pulseSpurs.prepare (rate, model ? &kSpursPulseMk2 : &kSpursPulseMk1);
    // The Mark I PWM takes the Mark II pulse profile, which pulseSpurs does not hold in that
    // model, hence a generator of its own.
    pwmSpurs.prepare (rate, &kSpursPulseMk2);

    square.spurs = &squareSpurs;
    sawtooth.spurs = &sawtoothSpurs;
    pulse.spurs = &pulseSpurs;
    // In Mark II, waves 3 and 4 share one generator, including its phases and noise state.
    pwm.spurs = model ? &pulseSpurs : &pwmSpurs;
}

SpurGenerator* OscillatorBank::spursOf (int wave)
{
    switch (wave)
    {
        case 1:  return sawtooth.spurs;
        case 2:  return square.spurs;
        case 3:  return pulse.spurs;
        case 4:  return pwm.spurs;
        // Wave 0 and any number outside 1 to 4 end here.
        default: return &triangle.spurs;
    }
}

} // namespace jq04
