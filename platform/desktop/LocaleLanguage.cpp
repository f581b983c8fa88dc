#include "LocaleLanguage.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace rovix::desktop {

namespace {

std::string lowered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Expects lower-case text. The length limits are what turn away "c", "posix" and the empty string.
bool isLanguagePart(const std::string& text) {
    if (text.size() < 2 || text.size() > 3)
        return false;
    for (const char c : text)
        if (c < 'a' || c > 'z')
            return false;
    return true;
}

// The game's tag for a language and the subtags that follow it (a territory, a script), all lower case.
// Chinese goes by its script where one is named, else by its region.
std::string gameTag(const std::string& language, const std::vector<std::string>& subtags) {
    if (!isLanguagePart(language))
        return "en"; // "C", "POSIX", empty or not a language
    if (language != "zh")
        return language;
    const auto has = [&subtags](const char* subtag) {
        return std::find(subtags.begin(), subtags.end(), subtag) != subtags.end();
    };
    if (has("hant") || has("hans"))
        return has("hant") ? "zh-Hant" : "zh-Hans";
    return has("tw") || has("hk") || has("mo") ? "zh-Hant" : "zh-Hans";
}

} // namespace

std::string languageTagOfLocale(const std::string& locale) {
    // language[_territory][.codeset][@modifier]
    const std::string name = locale.substr(0, locale.find_first_of(".@"));
    const std::size_t underscore = name.find('_');
    const std::string territory =
        underscore == std::string::npos ? std::string() : lowered(name.substr(underscore + 1));
    return gameTag(lowered(name.substr(0, underscore)), {territory});
}

std::string languageTagOfBrowser(const std::string& tag) {
    // language[-script][-region]...
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = tag.find_first_of("-_", start)) != std::string::npos; start = end + 1)
        parts.push_back(lowered(tag.substr(start, end - start)));
    parts.push_back(lowered(tag.substr(start)));
    return gameTag(parts.front(), {parts.begin() + 1, parts.end()});
}

std::string languageTagFromEnvironment(const std::function<const char*(const char*)>& getenv) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(variable);
        if (value && *value)
            return languageTagOfLocale(value);
    }
    return "en";
}

} // namespace rovix::desktop
