#pragma once

#include <vector>

namespace assetgen {

// A tiny square-wave synthesiser, the sound chip of a liquid-crystal handheld.
// Samples are mono floats in -1..1 at kSampleRate.
class ChipTune {
public:
    static constexpr int kSampleRate = 44100;

    struct Note {
        int midi;     // MIDI note number; negative is a rest
        double beats; // length in quarter notes
    };
    struct Voice {
        std::vector<Note> notes;
        double duty = 0.5;    // pulse width, 0.125 .. 0.5
        double volume = 0.2;  // peak amplitude of this voice
        double release = 0.8; // part of each note that sounds before it is cut (staccato below 1)
    };

    // Mixes the voices at the given tempo; the result is as long as the longest voice.
    static std::vector<float> render(const std::vector<Voice>& voices, double beatsPerMinute);
    // A pulse that glides from one frequency to another, with a linear fade out.
    static std::vector<float> sweep(double fromHz, double toHz, double seconds, double volume,
                                    double duty = 0.5);
    // Pseudo-random noise from a fixed seed, fading out (the crash).
    static std::vector<float> noise(double seconds, double volume);
    // Mixes b into a from `atSeconds` on, growing a when needed.
    static void mixInto(std::vector<float>& a, const std::vector<float>& b, double atSeconds);
    static double peak(const std::vector<float>& samples);
};

} // namespace assetgen
