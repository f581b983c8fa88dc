/*
 * Turns a POSIX locale name into a language tag: the first filled environment variable is picked,
 * its name is cut into language and territory, and these are mapped to a tag. Both functions fall
 * back to "en".
 */
#include "LocaleLanguage.h"

#include <cctype>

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
    // Chinese is told apart by script: plain "zh" and other territories, such as "zh_SG", give
    // "zh-Hans".
    if (language == "zh")
        return territory == "tw" || territory == "hk" || territory == "mo" ? "zh-Hant" : "zh-Hans";
    return language;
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
