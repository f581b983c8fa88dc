#include "widgets/UI_Label.h"

using namespace engine;

Label* UI_Label::create(const char* text, float size) {
    return createDetail(text, size, Size(0, 0), TextHAlignment::LEFT, TextVAlignment::TOP);
}

Label* UI_Label::createDetail(const char* text, float size, const Size& dimensions, TextHAlignment hAlignment,
                              TextVAlignment vAlignment) {
    return Label::createWithTTF(text ? text : "", kFontFile, size, dimensions, hAlignment, vAlignment);
}
