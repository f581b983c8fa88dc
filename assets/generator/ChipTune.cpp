/*
 * Synthesises tunes and sound effects as buffers of float samples. Tunes, glides and noise are
 * each rendered into a fresh buffer, which mixInto can layer at a time offset. Mixing is plain
 * addition without clipping, so a sum may leave the -1..1 range; peak measures how far it goes.
 */
#include "ChipTune.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace assetgen {
namespace {

// Equal temperament around note 69 at 440 Hz: twelve steps double the pitch, so note 81 gives 880
// Hz.
double frequency(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Short ramps at both ends of a note keep the square wave from clicking.
double envelope(size_t i, size_t length) {
    // 4 ms is 176.4 samples. The level also sinks over the note, towards 65 % of its start.
    const double ramp = 0.004 * ChipTune::kSampleRate;
    const double in = std::min(1.0, static_cast<double>(i) / ramp);
    const double out = std::min(1.0, static_cast<double>(length - i) / ramp);
    const double decay = 1.0 - 0.35 * static_cast<double>(i) / static_cast<double>(length);
    return in * out * decay;
}

} // namespace

std::vector<float> ChipTune::render(const std::vector<Voice>& voices, double beatsPerMinute) {
    const double samplesPerBeat = kSampleRate * 60.0 / beatsPerMinute;
    std::vector<float> out;
    for (const Voice& voice : voices) {
        double beat = 0;
        for (const Note& note : voice.notes) {
            // Both ends are rounded from the running beat total, so rounding errors do not add up
            // and each note starts exactly where the previous one ended. At 120 beats per minute a
            // beat is 22050 samples.
            const auto start = static_cast<size_t>(std::llround(beat * samplesPerBeat));
            beat += note.beats;
            const auto end = static_cast<size_t>(std::llround(beat * samplesPerBeat));
            if (out.size() < end) {
                out.resize(end, 0.0f);
            }
            // A rest is skipped only after the buffer has grown, so a closing rest still counts
            // towards the length.
            if (note.midi < 0) {
                continue;
            }
            const double period = kSampleRate / frequency(note.midi);
            // With a release of 0.8, a note of 22050 samples sounds for 17640 and leaves the
            // remainder silent.
            const auto length = static_cast<size_t>(static_cast<double>(end - start) * voice.release);
            for (size_t i = 0; i < length; ++i) {
                const double phase = std::fmod(static_cast<double>(i), period) / period;
                const double level = phase < voice.duty ? 1.0 : -1.0;
                out[start + i] += static_cast<float>(level * voice.volume * envelope(i, length));
            }
        }
    }
    return out;
}

std::vector<float> ChipTune::sweep(double fromHz, double toHz, double seconds, double volume, double duty) {
    const auto length = static_cast<size_t>(seconds * kSampleRate);
    std::vector<float> out(length);
    double phase = 0;
    for (size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(length);
        // Adding up the phase step by step keeps the wave continuous while the frequency changes.
        phase += (fromHz + (toHz - fromHz) * t) / kSampleRate;
        phase -= std::floor(phase);
        const double level = phase < duty ? 1.0 : -1.0;
        // The division cancels the envelope's own decay, leaving its end ramps and the linear
        // fade.
        out[i] = static_cast<float>(level * volume * (1.0 - t) * envelope(i, length) / (1.0 - 0.35 * t));
    }
    return out;
}

std::vector<float> ChipTune::noise(double seconds, double volume) {
    const auto length = static_cast<size_t>(seconds * kSampleRate);
    std::vector<float> out(length);
    // The seed must not be zero, or the register would stay at zero and give a constant level.
    uint16_t lfsr = 0xACE1u;
    float level = 0;
    for (size_t i = 0; i < length; ++i) {
        // A chip's noise channel: a shift register clocked every few samples.
        if (i % 6 == 0) {
            const uint16_t bit =
                static_cast<uint16_t>(((lfsr >> 0) ^ (lfsr >> 2) ^ (lfsr >> 3) ^ (lfsr >> 5)) & 1u);
            lfsr = static_cast<uint16_t>((lfsr >> 1) | (bit << 15));
            level = (lfsr & 1u) ? 1.0f : -1.0f;
        }
        const double t = static_cast<double>(i) / static_cast<double>(length);
        // The squared fade drops quickly: halfway through, a quarter of the volume is left.
        out[i] = static_cast<float>(level * volume * (1.0 - t) * (1.0 - t));
    }
    return out;
}

void ChipTune::mixInto(std::vector<float>& a, const std::vector<float>& b, double atSeconds) {
    const auto offset = static_cast<size_t>(atSeconds * kSampleRate);
    if (a.size() < offset + b.size()) {
        a.resize(offset + b.size(), 0.0f);
    }
    for (size_t i = 0; i < b.size(); ++i) {
        a[offset + i] += b[i];
    }
}

double ChipTune::peak(const std::vector<float>& samples) {
    double highest = 0;
    for (float sample : samples) {
        highest = std::max(highest, static_cast<double>(std::fabs(sample)));
    }
    return highest;
}

} // namespace assetgen
