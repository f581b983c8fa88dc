/*
 * Each sheet is loaded through pugixml into a plain Sheet value, with no game code involved.
 * readAllSheets calls readSheet for the fixed run of sheet names, and readSheet walks the plist
 * with valueOf and parseRect. Reading does not stop at a bad frame: faults are collected as text
 * in Sheet::problems, so a caller must look there before relying on the frames. indexFrames then
 * turns the sheets into one lookup by frame name. The picture helpers stand apart from this path,
 * and alphaAt expects the pixel layout that loadPicture produces.
 */
#pragma once

// Reads the generated sprite sheets the way the game finds its frames: every Textures/image_0N.plist,
// its frames' rectangles and its texture. Also small picture helpers on SDL_image.

#include <SDL.h>
#include <SDL_image.h>
#include <pugixml.hpp>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rovix::test {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct SheetFrame {
    std::string sheet;
    Rect rect;
};

struct Sheet {
    std::string name;
    // Stays -1 when the plist cannot be parsed or its metadata has no readable format number.
    int format = -1;
    std::string textureFileName;
    std::map<std::string, Rect> frames;
    std::vector<std::string> problems; // what could not be read
};

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// A picture as 32-bit ARGB, or null when it cannot be read.
inline SurfacePtr loadPicture(const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) {
        return SurfacePtr(nullptr, &SDL_FreeSurface);
    }
    // The conversion makes a second surface, so the loaded one is freed whether or not it
    // succeeds. A failed conversion gives null, which the returned pointer carries to the caller.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return SurfacePtr(converted, &SDL_FreeSurface);
}

// Needs a 32-bit ARGB surface and a point inside it; neither is checked.
inline int alphaAt(const SDL_Surface* surface, int x, int y) {
    // Rows are pitch bytes apart, which can be more than four times the width, so the row is found
    // in bytes before x counts whole pixels. Alpha is the top byte: 0x80FF0000 gives 128.
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    return static_cast<int>(reinterpret_cast<const uint32_t*>(row)[x] >> 24);
}

// Reads text such as "{{2,4},{30,40}}" into x 2, y 4, w 30, h 40. A failed parse may already have
// changed the first fields.
inline bool parseRect(const std::string& text, Rect* rect) {
    return std::sscanf(text.c_str(), "{{%d,%d},{%d,%d}}", &rect->x, &rect->y, &rect->w, &rect->h) == 4;
}

// A plist dict is a flat list in which each key element is followed by its value, so the value is
// the sibling after the matching key. Only direct children are searched, and a missing key gives a
// null node.
inline pugi::xml_node valueOf(const pugi::xml_node& dict, const std::string& key) {
    for (pugi::xml_node child = dict.first_child(); child; child = child.next_sibling()) {
        if (std::string(child.name()) == "key" && child.text().get() == key) {
            return child.next_sibling();
        }
    }
    return {};
}

inline Sheet readSheet(const std::string& root, const std::string& name) {
    Sheet sheet;
    sheet.name = name;
    pugi::xml_document doc;
    const std::string path = root + "/Textures/" + name + ".plist";
    if (!doc.load_file(path.c_str())) {
        sheet.problems.push_back("cannot parse " + path);
        return sheet;
    }
    const pugi::xml_node top = doc.child("plist").child("dict");
    const pugi::xml_node metadata = valueOf(top, "metadata");
    // pugixml lets calls chain on null nodes, so missing metadata needs no test here: the format
    // falls back to -1 and the texture name to an empty string.
    sheet.format = valueOf(metadata, "format").text().as_int(-1);
    sheet.textureFileName = valueOf(metadata, "textureFileName").text().get();
    const pugi::xml_node frames = valueOf(top, "frames");
    for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
        const pugi::xml_node dict = key.next_sibling();
        Rect rect;
        if (!parseRect(valueOf(dict, "frame").text().get(), &rect)) {
            sheet.problems.push_back(std::string("frame ") + key.text().get() + " has no readable rectangle");
        }
        // The value is an empty element whose name is the boolean, so a missing "rotated" entry is
        // reported just like a true one.
        if (std::string(valueOf(dict, "rotated").name()) != "false") {
            sheet.problems.push_back(std::string("frame ") + key.text().get() + " is not marked unrotated");
        }
        // A frame with a problem is still stored, so its name can be found even if its rectangle
        // is zero or partly read.
        sheet.frames[key.text().get()] = rect;
    }
    return sheet;
}

inline std::vector<Sheet> readAllSheets(const std::string& root) {
    std::vector<Sheet> sheets;
    // Asks for nine sheets, image_00 to image_08. One that cannot be read still takes its place in
    // the result, with the reason in its problems.
    for (int i = 0; i <= 8; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "image_%02d", i);
        sheets.push_back(readSheet(root, name));
    }
    return sheets;
}

// Frame name -> where it is; a name on two sheets keeps the first.
inline std::map<std::string, SheetFrame> indexFrames(const std::vector<Sheet>& sheets) {
    std::map<std::string, SheetFrame> index;
    for (const Sheet& sheet : sheets) {
        for (const auto& [name, rect] : sheet.frames) {
            // emplace leaves an existing entry alone, so the order of the sheets decides which one
            // wins.
            index.emplace(name, SheetFrame{sheet.name, rect});
        }
    }
    return index;
}

} // namespace rovix::test
