#pragma once

#include "Artwork.h"

#include <string>

namespace assetgen {

// Review pictures written into the build tree, not the resource tree:
// the contact sheet (every frame and picture file, labelled with its name) and a preview of the
// watch at 1920 x 1080 put together the way the game lays it out, with a race on the dial.
class ContactSheet {
public:
    static void write(const Artwork& art, const std::string& path);
    static Canvas watchPreview(const Artwork& art, int lane, bool backlight);
    static Canvas exitPopupPreview(const Artwork& art);
};

} // namespace assetgen
