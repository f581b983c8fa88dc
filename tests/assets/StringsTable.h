#pragma once

// The strings files as the game looks for them: the 30 text-folder codes, the keys it looks up and a
// UTF-8 reader for the texts.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace rovix::test {

inline const std::vector<std::string>& textFolderCodes() {
    static const std::vector<std::string> codes = {
        "en",    "ko",    "zh-Hans", "ja", "es", "ru", "nl",    "de", "th",      "pt-PT",
        "it",    "id",    "fi",      "fr", "sv", "he", "tr",    "da", "zh-Hant", "hi-IN",
        "is-IS", "el-GR", "se-NO",   "pl", "hu", "cs", "az-AZ", "eu", "bg-BG",   "sl-SI"};
    return codes;
}

// Keys the screens and popups look up, and the shop's title, description and price per catalog slot.
inline std::vector<std::string> requiredKeys() {
    std::vector<std::string> keys = {"error_network",        "error_unload_game_data", "error_save_game_data",
                                     "sign_in_desc",         "lowbattery_desc",        "item_use_continue",
                                     "noti_not_change_skin", "item_type_000",          "item_type_001",
                                     "item_type_002",        "item_type_003"};
    for (int slot = 0; slot <= 14; ++slot) {
        for (const char* stem : {"item_title_%02d", "item_desc_%02d", "item_price_%02d"}) {
            char key[32];
            std::snprintf(key, sizeof key, stem, slot);
            keys.emplace_back(key);
        }
    }
    return keys;
}

// Texts shown in one line of a popup at size 48.
inline std::vector<std::string> popupKeys() {
    return {"error_network",   "error_unload_game_data", "error_save_game_data", "sign_in_desc",
            "lowbattery_desc", "item_use_continue",      "noti_not_change_skin"};
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Code points of a UTF-8 text; false when the bytes are not well-formed UTF-8.
inline bool decodeUtf8(const std::string& text, std::vector<uint32_t>* out) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80         ? 1
                           : (lead >> 5) == 6  ? 2
                           : (lead >> 4) == 14 ? 3
                           : (lead >> 3) == 30 ? 4
                                               : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        uint32_t cp = length == 1 ? lead : lead & (0x7f >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (next & 0x3f);
        }
        out->push_back(cp);
        i += length;
    }
    return true;
}

} // namespace rovix::test
