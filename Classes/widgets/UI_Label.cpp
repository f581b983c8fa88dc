/*
 * Creates labels that share one font file, and loads the list of fallback fonts from a text file.
 */
#include "widgets/UI_Label.h"

#include "engine/FileUtils.h"

#include <sstream>
#include <string>
#include <vector>

using namespace engine;

void UI_Label::useFallbackFonts() {
    std::istringstream list(FileUtils::getInstance()->getStringFromFile("Fonts/fallback.txt"));
    std::vector<std::string> fonts;
    for (std::string name; std::getline(list, name);) {
        // getline strips only the newline, so a list saved with Windows line ends would otherwise
        // leave a carriage return in each font path.
        if (!name.empty() && name.back() == '\r')
            name.pop_back();
        // A blank line would otherwise add the bare folder as a font.
        if (!name.empty())
            fonts.push_back("Fonts/fallback/" + name);
    }
    Label::setFallbackFonts(std::move(fonts));
}

Label* UI_Label::create(const char* text, float size) {
    return createDetail(text, size, Size(0, 0), TextHAlignment::LEFT, TextVAlignment::TOP);
}

Label* UI_Label::createDetail(const char* text, float size, const Size& dimensions, TextHAlignment hAlignment,
                              TextVAlignment vAlignment) {
    return Label::createWithTTF(text ? text : "", kFontFile, size, dimensions, hAlignment, vAlignment);
}
