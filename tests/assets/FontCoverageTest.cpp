// The label font and its fallback chain draw every character of every strings file, and the popup
// texts fit the window at the size the popups use.
#include "StringsTable.h"
#include "TestPaths.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

namespace rovix::test {
namespace {

using FontPtr = std::unique_ptr<TTF_Font, decltype(&TTF_CloseFont)>;

class FontCoverageTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string fonts = resourceDir() + "/Fonts";
        if (!std::filesystem::is_regular_file(fonts + "/AndroidClock.ttf")) {
            GTEST_SKIP() << "no generated resource tree at " << resourceDir();
        }
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        chain_.push_back(open(fonts + "/AndroidClock.ttf"));
        std::istringstream list(readBytes(fonts + "/fallback.txt"));
        std::string name;
        while (std::getline(list, name)) {
            ASSERT_FALSE(name.empty()) << "empty line in fallback.txt";
            ASSERT_TRUE(std::filesystem::is_regular_file(fonts + "/fallback/" + name)) << name;
            chain_.push_back(open(fonts + "/fallback/" + name));
        }
    }
    void TearDown() override {
        chain_.clear();
        if (TTF_WasInit())
            TTF_Quit();
    }

    static FontPtr open(const std::string& path) {
        FontPtr font(TTF_OpenFont(path.c_str(), 48), &TTF_CloseFont);
        EXPECT_TRUE(font) << path << ": " << TTF_GetError();
        return font;
    }
    // The first font of the chain that has the character, or null.
    TTF_Font* provider(uint32_t cp) const {
        for (const FontPtr& font : chain_)
            if (font && TTF_GlyphIsProvided32(font.get(), cp))
                return font.get();
        return nullptr;
    }

    std::vector<FontPtr> chain_;
};

TEST_F(FontCoverageTest, TheLabelFontCoversLatinGreekCyrillicAndInfinity) {
    ASSERT_TRUE(chain_.front());
    for (uint32_t cp :
         {uint32_t('A'), 0x00e9u, 0x0142u, 0x0131u, 0x01e7u, 0x03a9u, 0x03ceu, 0x0416u, 0x044fu, 0x221eu})
        EXPECT_TRUE(TTF_GlyphIsProvided32(chain_.front().get(), cp)) << std::hex << "U+" << cp;
}

TEST_F(FontCoverageTest, EveryCharacterOfEveryStringsFileIsDrawn) {
    for (const std::string& code : textFolderCodes()) {
        const std::string path = resourceDir() + "/Text/" + code + ".lproj/Common.strings";
        std::vector<uint32_t> codePoints;
        ASSERT_TRUE(decodeUtf8(readBytes(path), &codePoints)) << path;
        ASSERT_FALSE(codePoints.empty()) << path;
        std::set<uint32_t> missing;
        for (uint32_t cp : codePoints)
            if (cp != '\n' && !provider(cp))
                missing.insert(cp);
        for (uint32_t cp : missing)
            ADD_FAILURE() << code << ": no font draws U+" << std::hex << cp;
    }
}

TEST_F(FontCoverageTest, PopupTextsFitTheWindowInOneLine) {
    for (const std::string& code : textFolderCodes()) {
        const std::string bytes = readBytes(resourceDir() + "/Text/" + code + ".lproj/Common.strings");
        for (const std::string& key : popupKeys()) {
            const std::string marker = "\"" + key + "\" = \"";
            const size_t start = bytes.find(marker);
            ASSERT_NE(start, std::string::npos) << code << " " << key;
            const size_t from = start + marker.size();
            std::vector<uint32_t> text;
            ASSERT_TRUE(decodeUtf8(bytes.substr(from, bytes.find('"', from) - from), &text));
            int width = 0;
            for (uint32_t cp : text) {
                int advance = 0;
                TTF_Font* font = provider(cp);
                if (font && TTF_GlyphMetrics32(font, cp, nullptr, nullptr, nullptr, nullptr, &advance) == 0)
                    width += advance;
            }
            EXPECT_LE(width, 1800) << code << " " << key << " is too long for a popup";
        }
    }
}

} // namespace
} // namespace rovix::test
