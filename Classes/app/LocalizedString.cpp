/*
 * Loads one language's strings file into a map in memory and answers text lookups from it.
 * setLanguage builds the file's path and replaces the map through getStrings, which reads the
 * bytes and has parseStrings cut them into lines and key/value pairs. getLocalizedString then
 * reads that shared map, so before the first setLanguage each lookup gives back its own key.
 */
#include "app/LocalizedString.h"

#include "engine/FileUtils.h"

#include <algorithm>
#include <cstring>

namespace {

std::string currentLanguage;
std::map<std::string, std::string> mapCommon;

// A quoted piece gives what lies between its first and last double quote; with one quote, what follows it;
// with none, the whole piece.
std::string unquote(const std::string& piece) {
    const size_t first = piece.find('"');
    if (first == std::string::npos)
        return piece;
    const size_t last = piece.rfind('"');
    if (last == first)
        return piece.substr(first + 1);
    return piece.substr(first + 1, last - first - 1);
}

// Cuts at each '=' and drops empty pieces. The line "ok" = "Yes"; gives two pieces, the first with
// a trailing space and the second with a leading space and a semicolon; unquote then trims them to
// ok and Yes.
std::vector<std::string> splitAtEquals(const std::string& line) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= line.size()) {
        size_t end = line.find('=', start);
        if (end == std::string::npos)
            end = line.size();
        if (end > start)
            pieces.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

} // namespace

std::vector<std::string> getlineWithBuffer(const char* buffer, size_t size) {
    std::vector<std::string> lines;
    if (!buffer)
        return lines;
    size_t start = 0;
    for (size_t i = 0; i < size; ++i) {
        if (buffer[i] == '\n') {
            lines.emplace_back(buffer + start, i - start);
            start = i + 1;
        }
    }
    std::reverse(lines.begin(), lines.end());
    return lines;
}

std::map<std::string, std::string> parseStrings(const char* bytes, size_t size) {
    std::map<std::string, std::string> strings;
    for (const std::string& line : getlineWithBuffer(bytes, size)) {
        if (line.empty())
            continue;
        const std::vector<std::string> pieces = splitAtEquals(line);
        // Only a line with exactly two pieces is an entry. One without '=', such as a lone
        // carriage return, gives a single piece and is passed over.
        if (pieces.size() != 2)
            continue;
        // Assignment must overwrite here: lines come last to first, so the earliest one in the
        // file is stored last.
        strings[unquote(pieces[0])] = unquote(pieces[1]);
    }
    return strings;
}

std::map<std::string, std::string> getStrings(const char* path) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(path ? path : "");
    if (fullPath.empty())
        return {};
    const std::string bytes = files->getStringFromFile(fullPath);
    return parseStrings(bytes.data(), bytes.size());
}

void setLanguage(const char* code) {
    currentLanguage = code ? code : "";
    const std::string path = "Text/" + currentLanguage + ".lproj/Common.strings";
    mapCommon.clear();
    mapCommon = getStrings(path.c_str());
}

const std::string& getCurrentLanguage() {
    return currentLanguage;
}

std::string getLocalizedString(const char* key, const char* table) {
    std::string result = key ? key : "";
    if (table && std::strcmp(table, "Common") == 0) {
        auto found = mapCommon.find(result);
        if (found != mapCommon.end())
            result = found->second;
    }
    return result;
}

std::string getLocalizedString(const char* key) {
    return getLocalizedString(key, "Common");
}
