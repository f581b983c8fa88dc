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

bool isLanguagePart(const std::string& text) {
    if (text.size() < 2 || text.size() > 3)
        return false;
    for (const char c : text)
        if (c < 'a' || c > 'z')
            return false;
    return true;
}

} // namespace

std::string languageTagOfLocale(const std::string& locale) {
    // language[_territory][.codeset][@modifier]
    const std::string name = locale.substr(0, locale.find_first_of(".@"));
    const std::size_t underscore = name.find('_');
    const std::string language = lowered(name.substr(0, underscore));
    const std::string territory =
        underscore == std::string::npos ? std::string() : lowered(name.substr(underscore + 1));
    if (!isLanguagePart(language))
        return "en"; // "C", "POSIX", empty or not a locale name
    if (language == "zh")
        return territory == "tw" || territory == "hk" || territory == "mo" ? "zh-Hant" : "zh-Hans";
    return language;
}

std::string languageTagOfBrowser(const std::string& tag) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = tag.find_first_of("-_", start)) != std::string::npos; start = end + 1)
        parts.push_back(lowered(tag.substr(start, end - start)));
    parts.push_back(lowered(tag.substr(start)));
    if (!isLanguagePart(parts.front()))
        return "en";
    if (parts.front() != "zh")
        return parts.front();
    const auto has = [&parts](const char* subtag) {
        return std::find(parts.begin() + 1, parts.end(), subtag) != parts.end();
    };
    // The script decides where there is one; the region where there is none.
    if (has("hant") || has("hans"))
        return has("hant") ? "zh-Hant" : "zh-Hans";
    return has("tw") || has("hk") || has("mo") ? "zh-Hant" : "zh-Hans";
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
