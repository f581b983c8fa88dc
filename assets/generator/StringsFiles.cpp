/*
 * Checks the translated strings strictly before they reach the resource tree. write() goes through
 * the folder codes, parses each file with read() and looks up the keys from requiredKeys() in the
 * result. The parsed entries serve the check alone: what is copied is the source file itself.
 */
#include "StringsFiles.h"

#include "GenError.h"

#include <cstdio>

namespace assetgen {

const std::vector<std::string>& StringsFiles::folderCodes() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> codes = {
        "en",    "ko",    "zh-Hans", "ja", "es", "ru", "nl",    "de", "th",      "pt-PT",
        "it",    "id",    "fi",      "fr", "sv", "he", "tr",    "da", "zh-Hant", "hi-IN",
        "is-IS", "el-GR", "se-NO",   "pl", "hu", "cs", "az-AZ", "eu", "bg-BG",   "sl-SI",
    };
    return codes;
}

std::vector<std::string> StringsFiles::requiredKeys() {
    std::vector<std::string> keys = {"error_network",        "error_unload_game_data", "error_save_game_data",
                                     "sign_in_desc",         "lowbattery_desc",        "item_use_continue",
                                     "noti_not_change_skin", "item_type_000",          "item_type_001",
                                     "item_type_002",        "item_type_003"};
    // Adds three keys per slot, from item_title_00 to item_price_14: 45 beside the 11 fixed ones.
    for (int slot = 0; slot < 15; ++slot) {
        char key[32];
        for (const char* stem : {"item_title", "item_desc", "item_price"}) {
            std::snprintf(key, sizeof key, "%s_%02d", stem, slot);
            keys.emplace_back(key);
        }
    }
    return keys;
}

std::map<std::string, std::string> StringsFiles::read(const std::string& path) {
    const std::string bytes = readFile(path);
    // The loop below relies on this check: with a closing line feed, find() cannot return npos,
    // and end + 1 moves start forward. An empty file passes and gives an empty map.
    if (!bytes.empty() && bytes.back() != '\n') {
        throw GenError(path + ": the last line has no line feed, so the game would drop it");
    }
    std::map<std::string, std::string> entries;
    size_t start = 0;
    int lineNumber = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find('\n', start);
        const std::string line = bytes.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        const std::string where = path + ":" + std::to_string(lineNumber) + ": ";
        // Blank lines are skipped after counting, so the reported line numbers match the file.
        if (line.empty()) {
            continue;
        }
        if (line.find('\r') != std::string::npos || line.find('\\') != std::string::npos) {
            throw GenError(where + "carriage returns and backslashes are not part of the format");
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos || line.find('=', equals + 1) != std::string::npos) {
            throw GenError(where + "an entry needs exactly one \"=\" (values cannot hold one)");
        }
        const std::string left = line.substr(0, equals), right = line.substr(equals + 1);
        const size_t k0 = left.find('"'), k1 = left.rfind('"');
        const size_t v0 = right.find('"'), v1 = right.rfind('"');
        // The npos test has to stand before right.substr(v1), which would throw std::out_of_range
        // if there were no quote. For "a" = "b"; the right part starts with a space, so v0 = 1 and
        // v1 = 3, and the rest from 3 is the closing quote and semicolon. Spaces may pad the
        // equals sign, tabs may not.
        if (k0 != 0 || k1 == k0 || v0 == std::string::npos || v1 == v0 || right.substr(v1) != "\";" ||
            left.substr(k1 + 1).find_first_not_of(' ') != std::string::npos ||
            right.substr(0, v0).find_first_not_of(' ') != std::string::npos) {
            throw GenError(where + "expected \"key\" = \"value\";");
        }
        const std::string key = left.substr(k0 + 1, k1 - k0 - 1);
        if (entries.count(key)) {
            throw GenError(where + "key " + key + " is defined twice");
        }
        entries[key] = right.substr(v0 + 1, v1 - v0 - 1);
    }
    return entries;
}

void StringsFiles::write(ResourceTree& tree, const std::string& sourceDir) {
    const std::vector<std::string> keys = requiredKeys();
    for (const std::string& code : folderCodes()) {
        const std::string relative = code + ".lproj/Common.strings";
        const std::string path = sourceDir + "/" + relative;
        const std::map<std::string, std::string> entries = read(path);
        // Keys beyond the required ones are accepted. A missing one stops the run, with the
        // earlier folders already copied.
        for (const std::string& key : keys) {
            if (!entries.count(key)) {
                throw GenError(path + ": required key " + key + " is missing");
            }
        }
        tree.copyFile(path, "Text/" + relative);
    }
}

} // namespace assetgen
