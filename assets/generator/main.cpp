// rovix-assetgen: draws, packs and writes the game's resource tree.
//
//   rovix-assetgen --out DIR --strings DIR --font FILE --font-licence FILE
//                  [--fallback FONT=LICENCE]... [--contact-sheet FILE] [--max-sheet-size PIXELS]
//
// Exits non-zero with the name of the problem when a picture does not fit its sheet, a required
// name is missing or a source cannot be read.
#include "Artwork.h"
#include "CarArt.h"
#include "ContactSheet.h"
#include "Fonts.h"
#include "GenError.h"
#include "HudArt.h"
#include "ItemArt.h"
#include "MenuArt.h"
#include "NoticeArt.h"
#include "PopupArt.h"
#include "RequiredNamesCheck.h"
#include "ResourceTree.h"
#include "RoadsideArt.h"
#include "Sounds.h"
#include "StringsFiles.h"
#include "TitleArt.h"
#include "WatchArt.h"

#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Turns command-line flags into a full resource tree on disk. The options are parsed first, then
// the drawing calls fill one shared Artwork, whose sheets are checked for repeated frame names
// before they are written. Sounds, fonts and strings follow, and the required names are checked
// against the same Artwork. Problems raised as GenError along the way end up in main, which prints
// them and returns 1.
struct Options {
    std::string out;
    std::string strings;
    assetgen::FontSource font;
    std::vector<assetgen::FontSource> fallbacks;
    std::string contactSheet;
    int maxSheetSize = 2048;
};

// Arguments are read in pairs of flag and value. A repeated flag overwrites the earlier value,
// except --fallback, which adds to the list in the order given.
Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // This test comes before the flag is looked at, so a lone last argument is reported as
        // lacking a value even when the flag itself is unknown.
        if (i + 1 >= argc) {
            throw assetgen::GenError("option " + flag + " needs a value");
        }
        const std::string value = argv[++i];
        if (flag == "--out") {
            options.out = value;
        } else if (flag == "--strings") {
            options.strings = value;
        } else if (flag == "--font") {
            options.font.fontPath = value;
        } else if (flag == "--font-licence") {
            options.font.licencePath = value;
        } else if (flag == "--fallback") {
            // The split is at the first equals sign: a.ttf=b=c.txt gives the font a.ttf and the
            // licence b=c.txt. A font path therefore cannot contain one, while a licence path can.
            const size_t equals = value.find('=');
            if (equals == std::string::npos) {
                throw assetgen::GenError("--fallback wants FONT=LICENCE, got " + value);
            }
            options.fallbacks.push_back({value.substr(0, equals), value.substr(equals + 1)});
        } else if (flag == "--contact-sheet") {
            options.contactSheet = value;
        } else if (flag == "--max-sheet-size") {
            // Text that does not start with a number becomes 0 here, so the lower bound rejects it
            // along with real sizes up to 15.
            options.maxSheetSize = std::atoi(value.c_str());
            if (options.maxSheetSize < 16) {
                throw assetgen::GenError("--max-sheet-size wants a size in pixels, got " + value);
            }
        } else {
            throw assetgen::GenError("unknown option " + flag);
        }
    }
    // An empty string stands for "not given", so a flag passed with an empty value counts as
    // missing too.
    if (options.out.empty() || options.strings.empty() || options.font.fontPath.empty() ||
        options.font.licencePath.empty()) {
        throw assetgen::GenError("--out, --strings, --font and --font-licence are required");
    }
    return options;
}

void drawEverything(assetgen::Artwork& art) {
    using namespace assetgen;
    HudArt::addPad(art);
    HudArt::addDigits(art);
    CarArt::addCarFrames(art);
    NoticeArt::addNotices(art);
    NoticeArt::addStartSignals(art);
    NoticeArt::addContinueBeam(art);
    MenuArt::addOptionScreen(art);
    MenuArt::addRateScreen(art);
    MenuArt::addRankingScreen(art);
    MenuArt::addTitlePrompt(art);
    RoadsideArt::addBackdropTiles(art);
    RoadsideArt::addLinePictures(art);
    WatchArt::addBodies(art);
    WatchArt::addButtons(art);
    WatchArt::addStripIcons(art);
    WatchArt::addBackground(art);
    WatchArt::addCrack(art);
    ItemArt::addItems(art);
    PopupArt::addTitles(art);
    PopupArt::addButtons(art);
    PopupArt::addSpinner(art);
    PopupArt::addShopParts(art);
    PopupArt::addBanners(art);
    TitleArt::addLogos(art);
}

// A frame name on two sheets would make one of them unreachable.
void checkUniqueFrames(const assetgen::Artwork& art) {
    std::set<std::string> seen;
    for (const assetgen::SpriteSheet& sheet : art.sheets) {
        for (const auto& [name, picture] : sheet.frames()) {
            // insert reports false in second when the name is already in the set, which spans all
            // sheets.
            if (!seen.insert(name).second) {
                throw assetgen::GenError("frame " + name + " is on two sheets");
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    try {
        const Options options = parse(argc, argv);
        // The tree is declared before the artwork built on it, so it is also destroyed after it.
        assetgen::ResourceTree tree(options.out);
        assetgen::Artwork art(tree);
        drawEverything(art);
        // Must stay between drawing and writing: earlier there are no frames to compare, later a
        // clash would be found only after sheets were written.
        checkUniqueFrames(art);
        for (const assetgen::SpriteSheet& sheet : art.sheets) {
            sheet.write(tree, options.maxSheetSize);
        }
        assetgen::Sounds::write(tree);
        assetgen::writeFonts(tree, options.font, options.fallbacks);
        assetgen::StringsFiles::write(tree, options.strings);
        // Runs after the write calls above, so a missing name gives exit code 1 even though those
        // calls have already been made.
        assetgen::checkRequiredNames(art);
        if (!options.contactSheet.empty()) {
            assetgen::ContactSheet::write(art, options.contactSheet);
        }
        IMG_Quit();
        return 0;
    } catch (const assetgen::GenError& error) {
        std::fprintf(stderr, "rovix-assetgen: error: %s\n", error.what());
        return 1;
    }
}
