/*
 * Builds a catalog entry from its values and prepares its description for display.
 */
#include "data/InappInfo.h"

InappInfo* InappInfo::allocObject(int index, const std::string& id, bool display, bool free, int type,
                                  bool infinity, int continueCount, int count) {
    auto* info = new InappInfo();
    info->_index = index;
    info->_id = id;
    info->_display = display;
    info->_free = free;
    info->_type = type;
    info->_infinity = infinity;
    info->_continueCount = continueCount;
    info->_count = count;
    return engine::autoreleased(info);
}

void InappInfo::setDesc(const std::string& desc) {
    std::string text = desc;
    const std::string br = "<br>";
    // The search resumes one past the line break just written: with a tag at position 1, one
    // character replaces four, and the next search starts at 2, on the text that followed the tag.
    for (size_t at = text.find(br); at != std::string::npos; at = text.find(br, at + 1))
        text.replace(at, br.size(), "\n");
    _desc = text;
}
