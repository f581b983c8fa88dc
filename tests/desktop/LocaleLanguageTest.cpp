/*
 * Checks how the names a system or a browser uses for a language become the game's own tags, using
 * tables of inputs and expected answers. Locale names and browser tags have separate functions,
 * and a third picks the locale from environment variables. Anything that names no language ends as
 * English.
 */
#include "LocaleLanguage.h"

#include <gtest/gtest.h>

#include <map>

using rovix::desktop::languageTagFromEnvironment;
using rovix::desktop::languageTagOfBrowser;
using rovix::desktop::languageTagOfLocale;

// The codeset after the dot and the modifier after the at sign do not count. The territory matters
// for Chinese: TW and HK give the traditional script, CN or none the simplified one.
TEST(LocaleLanguage, LocaleNamesGiveTheGamesTags) {
    const struct {
        const char* locale;
        const char* tag;
    } cases[] = {
        {"ko_KR.UTF-8", "ko"},
        {"zh_TW", "zh-Hant"},
        {"zh_TW.UTF-8", "zh-Hant"},
        {"zh_HK.UTF-8", "zh-Hant"},
        {"zh_CN.UTF-8", "zh-Hans"},
        {"zh", "zh-Hans"},
        {"pt_BR", "pt"},
        {"pt_PT.UTF-8", "pt"},
        {"de_DE.UTF-8", "de"},
        {"en_US.UTF-8", "en"},
        {"sr_RS@latin", "sr"},
        {"nb_NO.UTF-8", "nb"},
        {"fil_PH", "fil"},
        {"C", "en"},
        {"C.UTF-8", "en"},
        {"POSIX", "en"},
        {"", "en"},
        {"../../etc", "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(languageTagOfLocale(c.locale), c.tag);
    }
}

// A script subtag outranks the region, so zh-Hant-CN stays traditional and zh-Hans-HK simplified,
// and letter case is ignored.
TEST(LocaleLanguage, BrowserLanguagesGiveTheGamesTags) {
    const struct {
        const char* browser;
        const char* tag;
    } cases[] = {
        {"ko-KR", "ko"},
        {"ko", "ko"},
        {"de-AT", "de"},
        {"pt-BR", "pt"},
        {"zh-TW", "zh-Hant"},
        {"zh-HK", "zh-Hant"},
        {"zh-Hant", "zh-Hant"},
        {"zh-Hant-CN", "zh-Hant"},
        {"zh-hant-tw", "zh-Hant"},
        {"zh", "zh-Hans"},
        {"zh-CN", "zh-Hans"},
        {"zh-Hans-HK", "zh-Hans"},
        {"fil-PH", "fil"},
        {"", "en"},
        {"*", "en"},
        {"x-private", "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.browser);
        EXPECT_EQ(languageTagOfBrowser(c.browser), c.tag);
    }
}

TEST(LocaleLanguage, LcAllWinsOverLcMessagesOverLang) {
    const struct {
        const char* name;
        std::map<std::string, std::string> environment;
        const char* tag;
    } cases[] = {
        {"all three", {{"LC_ALL", "ja_JP.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "de_DE"}}, "ja"},
        {"empty LC_ALL is unset", {{"LC_ALL", ""}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "de_DE"}}, "fr"},
        {"LANG alone", {{"LANG", "zh_TW.UTF-8"}}, "zh-Hant"},
        {"nothing", {}, "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Acts like the C function on the case's own map, leaving the process environment alone:
        // null for a name not set, but a pointer to an empty string for the empty LC_ALL, which
        // must be passed over too.
        const auto getenv = [&c](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(languageTagFromEnvironment(getenv), c.tag);
    }
}
