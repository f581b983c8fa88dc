#pragma once

#include <string>
#include <vector>

namespace assetgen {

// Encodes mono samples (-1..1) as a constant-bit-rate MP3 with no tags, so the bytes depend only on
// the samples and the encoder. Throws GenError when the encoder fails.
std::string encodeMp3(const std::vector<float>& samples, int sampleRate, int kilobitsPerSecond = 96);

} // namespace assetgen
