/*
 * Turns a block of float samples into MP3 bytes in memory with LAME. The encoder is created and
 * configured first, then takes the whole block in one call, and a final flush supplies the frames
 * it still holds; both outputs are joined in `out`.
 */
#include "Mp3Writer.h"

#include "GenError.h"

#include <lame/lame.h>

#include <memory>

namespace assetgen {

std::string encodeMp3(const std::vector<float>& samples, int sampleRate, int kilobitsPerSecond) {
    std::unique_ptr<lame_global_flags, decltype(&lame_close)> lame(lame_init(), &lame_close);
    if (!lame) {
        throw GenError("the MP3 encoder cannot start");
    }
    lame_set_num_channels(lame.get(), 1);
    lame_set_in_samplerate(lame.get(), sampleRate);
    // Matching the input rate keeps LAME from choosing another output rate and resampling.
    lame_set_out_samplerate(lame.get(), sampleRate);
    lame_set_mode(lame.get(), MONO);
    lame_set_brate(lame.get(), kilobitsPerSecond);
    lame_set_quality(lame.get(), 5);
    lame_set_write_id3tag_automatic(lame.get(), 0);
    lame_set_bWriteVbrTag(lame.get(), 0);
    if (lame_init_params(lame.get()) < 0) {
        throw GenError("the MP3 encoder rejects its settings");
    }
    std::string out;
    // LAME's worst case is 1.25 bytes per sample plus 7200; the rest is spare room. For 1000
    // samples this gives 24834 bytes.
    std::vector<unsigned char> buffer(samples.size() * 5 / 4 + 7200 + 16384);
    // The same pointer serves for both channels, since the input is mono.
    const int written = lame_encode_buffer_ieee_float(lame.get(), samples.data(), samples.data(),
                                                      static_cast<int>(samples.size()), buffer.data(),
                                                      static_cast<int>(buffer.size()));
    if (written < 0) {
        throw GenError("the MP3 encoder failed (" + std::to_string(written) + ")");
    }
    out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(written));
    const int flushed = lame_encode_flush(lame.get(), buffer.data(), static_cast<int>(buffer.size()));
    if (flushed < 0) {
        throw GenError("the MP3 encoder failed to flush (" + std::to_string(flushed) + ")");
    }
    out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(flushed));
    return out;
}

} // namespace assetgen
