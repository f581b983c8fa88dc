#pragma once

#include "ResourceTree.h"

#include <string>
#include <vector>

namespace assetgen {

// The game's music and effects, synthesised and written as Sound/<name>.mp3.
class Sounds {
public:
    struct Clip {
        std::string fileName;
        std::vector<float> samples;
    };
    // Every clip, each peaking well below full scale so playback at volume 1.0 never clips.
    static std::vector<Clip> clips();
    static void write(ResourceTree& tree);
};

} // namespace assetgen
