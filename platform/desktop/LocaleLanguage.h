#pragma once

#include <functional>
#include <string>

namespace rovix::desktop {

// The game's language tag for a POSIX locale name: "ko_KR.UTF-8" → "ko", "zh_TW" → "zh-Hant",
// "zh_CN" → "zh-Hans", "pt_BR" → "pt", "C", "POSIX" or "" → "en"; otherwise the language part.
std::string languageTagOfLocale(const std::string& locale);

// The game's language tag for a browser's language, a BCP 47 tag (language[-script][-region]...):
// "ko-KR" → "ko", "zh-TW", "zh-HK", "zh-Hant" or "zh-Hant-CN" → "zh-Hant", "zh", "zh-CN" or "zh-Hans-HK"
// → "zh-Hans", "" or not a tag → "en"; otherwise the language part.
std::string languageTagOfBrowser(const std::string& tag);

// The tag of the locale that decides message language: the first of LC_ALL, LC_MESSAGES and LANG that is set
// and not empty. `getenv` is the environment (tests pass their own).
std::string languageTagFromEnvironment(const std::function<const char*(const char*)>& getenv);

} // namespace rovix::desktop
