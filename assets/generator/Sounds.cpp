/*
 * Synthesises the music and effects as sample buffers and stores them as MP3. The tunes are note
 * lists, one per voice, that ChipTune renders together; the effects are built from sweeps and
 * noise. write() takes the finished clips from clips(), tests the peak of each and encodes it, so
 * a clip added to that list is checked and written with no further code.
 */
#include "Sounds.h"

#include "ChipTune.h"
#include "GenError.h"
#include "Mp3Writer.h"

namespace assetgen {
namespace {

using Note = ChipTune::Note;
using Voice = ChipTune::Voice;

// MIDI numbers of the notes used.
enum : int {
    // Lies outside the MIDI range 0 to 127, so it cannot be mistaken for a pitch.
    R = -1,
    E2 = 40,
    F2 = 41,
    G2 = 43,
    A2 = 45,
    B2 = 47,
    C3 = 48,
    D3 = 50,
    E3 = 52,
    F3 = 53,
    G3 = 55,
    A3 = 57,
    G4 = 67,
    A4 = 69,
    B4 = 71,
    C5 = 72,
    D5 = 74,
    E5 = 76,
    F5 = 77,
    G5 = 79,
    A5 = 81,
    B5 = 83,
    C6 = 84,
    D6 = 86,
    E6 = 88,
};

// Highest sample peak that write() accepts.
constexpr double kMaxPeak = 0.6;

std::vector<Note> repeat(const std::vector<Note>& notes, int times) {
    std::vector<Note> out;
    for (int i = 0; i < times; ++i) {
        out.insert(out.end(), notes.begin(), notes.end());
    }
    return out;
}

std::vector<float> titleTune() {
    const std::vector<Note> melody = {
        {E5, .5}, {G5, .5}, {A5, .5}, {G5, .5}, {E5, .5}, {D5, .5}, {C5, 1},  {D5, .5}, {E5, .5},
        {G5, .5}, {E5, .5}, {D5, 1},  {R, 1},   {C5, .5}, {E5, .5}, {G5, .5}, {C6, .5}, {B5, .5},
        {G5, .5}, {A5, 1},  {G5, .5}, {E5, .5}, {D5, .5}, {E5, .5}, {C5, 2},
    };
    const std::vector<Note> bass = {
        {C3, 1}, {G3, 1}, {C3, 1}, {G3, 1}, {G2, 1}, {D3, 1}, {G2, 1}, {D3, 1},
        {A2, 1}, {E3, 1}, {F2, 1}, {C3, 1}, {G2, 1}, {D3, 1}, {C3, 1}, {R, 1},
    };
    // The note lengths of melody and bass both add up to 16, so the two voices end together after
    // their two passes.
    return ChipTune::render({{repeat(melody, 2), 0.25, 0.22, 0.85}, {repeat(bass, 2), 0.5, 0.16, 0.6}}, 132);
}

std::vector<float> raceTune() {
    const std::vector<Note> bass = {
        {A2, .5}, {A2, .5}, {A3, .5}, {A2, .5}, {G2, .5}, {G2, .5}, {G3, .5}, {G2, .5},
        {F2, .5}, {F2, .5}, {F3, .5}, {F2, .5}, {E2, .5}, {E2, .5}, {B2, .5}, {E3, .5},
    };
    const std::vector<Note> melody = {
        {A4, 1},  {C5, .5}, {D5, .5}, {E5, 1},  {D5, .5}, {C5, .5}, {D5, 1},
        {B4, .5}, {G4, .5}, {A4, 2},  {A4, .5}, {C5, .5}, {E5, .5}, {A5, .5},
        {G5, 1},  {E5, 1},  {F5, .5}, {E5, .5}, {D5, .5}, {B4, .5}, {E5, 2},
    };
    const std::vector<Note> counter = {
        {E6, .25}, {R, .75}, {D6, .25}, {R, .75}, {C6, .25}, {R, .75}, {B5, .25}, {R, .75},
    };
    // The repeat counts even out the voices: melody 16 x 2, bass 8 x 4 and counter 4 x 8 each come
    // to 32. A pattern of another length needs another count.
    return ChipTune::render({{repeat(melody, 2), 0.5, 0.2, 0.9},
                             {repeat(bass, 4), 0.25, 0.17, 0.7},
                             {repeat(counter, 8), 0.125, 0.07, 1.0}},
                            160);
}

std::vector<float> rankingJingle() {
    // Both voices add up to 3.75, the rest in the melody included.
    return ChipTune::render(
        {{{{C5, .25}, {E5, .25}, {G5, .25}, {C6, .75}, {R, .25}, {A5, .25}, {B5, .25}, {C6, 1.5}},
          0.25,
          0.22,
          0.9},
         {{{C3, 1}, {G2, 1}, {C3, 1.75}}, 0.5, 0.16, 0.8}},
        150);
}

std::vector<float> crash() {
    std::vector<float> out = ChipTune::noise(0.9, 0.26);
    ChipTune::mixInto(out, ChipTune::sweep(520, 70, 0.8, 0.22), 0.02);
    return out;
}

std::vector<float> select() {
    std::vector<float> out = ChipTune::sweep(990, 990, 0.045, 0.3);
    ChipTune::mixInto(out, ChipTune::sweep(1320, 1320, 0.06, 0.3), 0.045);
    return out;
}

} // namespace

// Renders the whole list anew on each call, so keep the result if it is needed twice.
std::vector<Sounds::Clip> Sounds::clips() {
    return {
        {"bgm_title.mp3", titleTune()},
        {"bgm_game_0.mp3", raceTune()},
        {"bgm_ranking.mp3", rankingJingle()},
        {"fx_signal.mp3", ChipTune::sweep(880, 880, 0.16, 0.32)},
        {"fx_gameover.mp3", crash()},
        {"fx_move_cursor.mp3", ChipTune::sweep(1600, 1500, 0.035, 0.28, 0.25)},
        {"fx_select_cursor.mp3", select()},
    };
}

void Sounds::write(ResourceTree& tree) {
    for (const Clip& clip : clips()) {
        // The test comes before encoding, so a clip that is too loud is not written, though the
        // clips ahead of it already are.
        if (ChipTune::peak(clip.samples) > kMaxPeak) {
            throw GenError("sound " + clip.fileName + " is too loud");
        }
        tree.writeBytes("Sound/" + clip.fileName, encodeMp3(clip.samples, ChipTune::kSampleRate));
    }
}

} // namespace assetgen
