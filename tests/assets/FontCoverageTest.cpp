// The label font and its fallback chain draw every character of every strings file, and the popup
// and shop texts fit their places at the sizes the game draws them.
#include "SheetIndex.h"
#include "StringsTable.h"
#include "TestPaths.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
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
        _paths.push_back(fonts + "/AndroidClock.ttf");
        std::istringstream list(readBytes(fonts + "/fallback.txt"));
        std::string name;
        while (std::getline(list, name)) {
            ASSERT_FALSE(name.empty()) << "empty line in fallback.txt";
            ASSERT_TRUE(std::filesystem::is_regular_file(fonts + "/fallback/" + name)) << name;
            _paths.push_back(fonts + "/fallback/" + name);
        }
        _chain = openChain(48);
    }
    void TearDown() override {
        _chain.clear();
        if (TTF_WasInit())
            TTF_Quit();
    }

    std::vector<FontPtr> openChain(int size) const {
        std::vector<FontPtr> chain;
        for (const std::string& path : _paths) {
            chain.emplace_back(TTF_OpenFont(path.c_str(), size), &TTF_CloseFont);
            EXPECT_TRUE(chain.back()) << path << ": " << TTF_GetError();
        }
        return chain;
    }
    // The first font of the chain that has the character, or null.
    static TTF_Font* provider(const std::vector<FontPtr>& chain, uint32_t cp) {
        for (const FontPtr& font : chain)
            if (font && TTF_GlyphIsProvided32(font.get(), cp))
                return font.get();
        return nullptr;
    }
    TTF_Font* provider(uint32_t cp) const { return provider(_chain, cp); }
    // The advance of a text as the label lays it out, glyph by glyph from the first font that has it.
    static int advance(const std::vector<FontPtr>& chain, const std::vector<uint32_t>& text) {
        int width = 0;
        for (uint32_t cp : text) {
            int glyphAdvance = 0;
            TTF_Font* font = provider(chain, cp);
            if (font && TTF_GlyphMetrics32(font, cp, nullptr, nullptr, nullptr, nullptr, &glyphAdvance) == 0)
                width += glyphAdvance;
        }
        return width;
    }

    // The line height of a label of that text: the tallest of the label font and every fallback the
    // text draws with.
    static int lineHeight(const std::vector<FontPtr>& chain, const std::vector<uint32_t>& text) {
        std::set<TTF_Font*> used = {chain.front().get()};
        for (uint32_t cp : text)
            if (TTF_Font* font = provider(chain, cp))
                used.insert(font);
        int height = 0;
        for (TTF_Font* font : used)
            if (font)
                height =
                    std::max({height, TTF_FontLineSkip(font), TTF_FontAscent(font) - TTF_FontDescent(font)});
        return height;
    }

    std::vector<std::string> _paths;
    std::vector<FontPtr> _chain;
};

// The value of a key in a strings file, decoded.
std::vector<uint32_t> textOf(const std::string& bytes, const std::string& key) {
    const std::string marker = "\"" + key + "\" = \"";
    const size_t start = bytes.find(marker);
    EXPECT_NE(start, std::string::npos) << key;
    std::vector<uint32_t> text;
    if (start != std::string::npos) {
        const size_t from = start + marker.size();
        EXPECT_TRUE(decodeUtf8(bytes.substr(from, bytes.find('"', from) - from), &text)) << key;
    }
    return text;
}

// The pieces a label may break a line between: words at spaces, and every character from U+2E80 on
// (the CJK scripts), which the label breaks anywhere.
std::vector<std::vector<uint32_t>> unbreakablePieces(const std::vector<uint32_t>& line) {
    std::vector<std::vector<uint32_t>> pieces(1);
    for (uint32_t cp : line) {
        if (cp == ' ' || cp >= 0x2e80) {
            if (!pieces.back().empty())
                pieces.emplace_back();
            if (cp == ' ')
                continue;
            pieces.back().push_back(cp);
            pieces.emplace_back();
        } else {
            pieces.back().push_back(cp);
        }
    }
    return pieces;
}

// Lines of a "<br>"-separated text.
std::vector<std::vector<uint32_t>> splitBreaks(const std::vector<uint32_t>& text) {
    const std::vector<uint32_t> br = {'<', 'b', 'r', '>'};
    std::vector<std::vector<uint32_t>> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (std::equal(br.begin(), br.end(), text.begin() + i, text.begin() + std::min(text.size(), i + 4))) {
            lines.emplace_back();
            i += 3;
        } else {
            lines.back().push_back(text[i]);
        }
    }
    return lines;
}

TEST_F(FontCoverageTest, TheLabelFontCoversLatinGreekCyrillicAndInfinity) {
    ASSERT_TRUE(_chain.front());
    for (uint32_t cp :
         {uint32_t('A'), 0x00e9u, 0x0142u, 0x0131u, 0x01e7u, 0x03a9u, 0x03ceu, 0x0416u, 0x044fu, 0x221eu})
        EXPECT_TRUE(TTF_GlyphIsProvided32(_chain.front().get(), cp)) << std::hex << "U+" << cp;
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
            EXPECT_LE(advance(_chain, textOf(bytes, key)), 1800)
                << code << " " << key << " is too long for a popup";
        }
    }
}

// A shop card is 422 wide and stacks from its bottom, 30 apart: the buy button, the use button, the
// count label and the type label (size 52, one line). The description (size 52, wrapped at the card's
// width) is centred at y = 564 between the type label and the picture standing on y = 688. The price
// (size 56) keeps 20 clear of either edge of the buy button.
TEST_F(FontCoverageTest, ShopCardTextsFitTheCard) {
    const std::map<std::string, SheetFrame> frames = indexFrames(readAllSheets(resourceDir()));
    ASSERT_TRUE(frames.count("itemshop_btn_buy.png") && frames.count("itemshop_btn_use.png"));
    const Rect buy = frames.at("itemshop_btn_buy.png").rect, use = frames.at("itemshop_btn_use.png").rect;
    const std::vector<FontPtr> cardFont = openChain(52), buttonFont = openChain(56);
    const int cardWidth = 422, descriptionCentre = 564, pictureBottom = 688;
    const int spaceWidth = advance(cardFont, {' '});
    const int countHeight = lineHeight(cardFont, {'8', ' ', 'E', 'A', 0x221e});
    for (const std::string& code : textFolderCodes()) {
        const std::string bytes = readBytes(resourceDir() + "/Text/" + code + ".lproj/Common.strings");
        int typeHeight = 0;
        for (int type = 0; type <= 3; ++type) {
            const std::string key = "item_type_00" + std::to_string(type);
            const std::vector<uint32_t> text = textOf(bytes, key);
            EXPECT_LE(advance(cardFont, text), cardWidth) << code << " " << key;
            typeHeight = std::max(typeHeight, lineHeight(cardFont, text));
        }
        const int typeTop = buy.h + 30 + use.h + 30 + countHeight + 30 + typeHeight;
        for (int slot = 0; slot <= 14; ++slot) {
            char key[32];
            std::snprintf(key, sizeof key, "item_price_%02d", slot);
            EXPECT_LE(advance(buttonFont, textOf(bytes, key)), buy.w - 40) << code << " " << key;
            std::snprintf(key, sizeof key, "item_desc_%02d", slot);
            const std::vector<uint32_t> text = textOf(bytes, key);
            int lines = 0;
            for (const std::vector<uint32_t>& line : splitBreaks(text)) {
                // Greedy wrapping, as the label does it.
                int width = -1;
                ++lines;
                for (const std::vector<uint32_t>& piece : unbreakablePieces(line)) {
                    const int pieceWidth = advance(cardFont, piece);
                    EXPECT_LE(pieceWidth, cardWidth) << code << " " << key << ": a word wider than the card";
                    if (width >= 0 && width + spaceWidth + pieceWidth > cardWidth) {
                        ++lines;
                        width = pieceWidth;
                    } else {
                        width += (width >= 0 ? spaceWidth : 1) + pieceWidth;
                    }
                }
            }
            const int halfHeight = lines * lineHeight(cardFont, text) / 2;
            EXPECT_GE(descriptionCentre - halfHeight, typeTop)
                << code << " " << key << ": runs into the type label";
            EXPECT_LE(descriptionCentre + halfHeight, pictureBottom)
                << code << " " << key << ": runs under the picture";
        }
    }
}

} // namespace
} // namespace rovix::test
