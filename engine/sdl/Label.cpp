#include "engine/Label.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fribidi.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

namespace {

// Open fonts by (full path, point size) for the whole process. A file that failed to open is remembered
// with its reason, so it is not tried again on every layout.
class FontCache {
public:
    static FontCache& instance() {
        static FontCache cache;
        return cache;
    }
    ~FontCache() { closeAll(); }

    TTF_Font* open(const std::string& name, int pointSize, std::string& reason) {
        if (!TTF_WasInit() && TTF_Init() != 0) {
            reason = std::string("font library: ") + TTF_GetError();
            return nullptr;
        }
        const std::string path = FileUtils::getInstance()->fullPathForFilename(name);
        auto key = std::make_pair(path.empty() ? name : path, pointSize);
        auto found = _fonts.find(key);
        if (found == _fonts.end()) {
            Entry entry;
            if (path.empty()) {
                entry.error = "not found";
            } else {
                entry.font = TTF_OpenFont(path.c_str(), pointSize);
                if (!entry.font)
                    entry.error = TTF_GetError();
            }
            found = _fonts.emplace(key, entry).first;
        }
        reason = found->second.error;
        return found->second.font;
    }

    void closeAll() {
        for (auto& [key, entry] : _fonts)
            if (entry.font)
                TTF_CloseFont(entry.font);
        _fonts.clear();
        if (TTF_WasInit())
            TTF_Quit();
    }

private:
    struct Entry {
        TTF_Font* font = nullptr;
        std::string error;
    };
    std::map<std::pair<std::string, int>, Entry> _fonts;
};

std::vector<std::string>& fallbackFonts() {
    static std::vector<std::string> files;
    return files;
}

// Code points of UTF-8 text; bytes that do not form a valid sequence are dropped.
std::vector<char32_t> decodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char lead = *p;
        int length = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++p;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, cp = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, cp = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, cp = lead & 0x07, minimum = 0x10000;
        } else {
            ++p;
            continue;
        }
        if (end - p < length) {
            ++p;
            continue;
        }
        bool valid = true;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (!valid || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            ++p;
            continue;
        }
        out.push_back(cp);
        p += length;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

struct Glyph {
    char32_t cp;
    size_t font; // index into the font chain
    int advance;
};
using Line = std::vector<Glyph>;

bool isSpace(char32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0x3000;
}
// Ideographic scripts break between any two characters.
bool breaksAnywhere(char32_t cp) {
    return cp >= 0x2E80;
}

int lineWidth(const Line& line) {
    int width = 0;
    for (const Glyph& glyph : line)
        width += glyph.advance;
    return width;
}

// The scripts whose letters the font renderer must be told of to shape them: Devanagari reorders and joins
// its vowel signs, Thai stacks its marks. Everything else draws right without ("Zzzz", unknown).
const char* shapingScript(char32_t cp) {
    if (cp >= 0x0900 && cp <= 0x097F)
        return "Deva";
    if (cp >= 0x0E00 && cp <= 0x0E7F)
        return "Thai";
    return "Zzzz";
}

bool hasRightToLeft(const Line& paragraph) {
    return std::any_of(paragraph.begin(), paragraph.end(), [](const Glyph& glyph) {
        return FRIBIDI_IS_RTL(fribidi_get_bidi_type(static_cast<FriBidiChar>(glyph.cp)));
    });
}

// A paragraph reads right to left when its first strong character does.
FriBidiParType paragraphDirection(const Line& paragraph) {
    for (const Glyph& glyph : paragraph) {
        const FriBidiCharType type = fribidi_get_bidi_type(static_cast<FriBidiChar>(glyph.cp));
        if (FRIBIDI_IS_STRONG(type) && FRIBIDI_IS_LETTER(type))
            return FRIBIDI_IS_RTL(type) ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    }
    return FRIBIDI_PAR_LTR;
}

// Puts a line of Hebrew or other right-to-left text into the order it is seen in, left to right, so the
// font renderer (which lays every run out left to right) draws it as a reader expects. `direction` is the
// paragraph's: a line that starts with a number still belongs to its paragraph. Brackets are mirrored.
void reorderForDisplay(Line& line, FriBidiParType direction) {
    if (line.empty())
        return;
    std::vector<FriBidiChar> logical;
    logical.reserve(line.size());
    for (const Glyph& glyph : line)
        logical.push_back(static_cast<FriBidiChar>(glyph.cp));
    std::vector<FriBidiChar> visual(line.size());
    std::vector<FriBidiStrIndex> visualToLogical(line.size());
    const auto length = static_cast<FriBidiStrIndex>(line.size());
    if (!fribidi_log2vis(logical.data(), length, &direction, visual.data(), nullptr, visualToLogical.data(),
                         nullptr))
        return;
    Line reordered;
    reordered.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        Glyph glyph = line[static_cast<size_t>(visualToLogical[i])];
        glyph.cp = visual[i];
        reordered.push_back(glyph);
    }
    line.swap(reordered);
}

// Breaks one paragraph into lines no wider than `maxWidth` (0: no limit).
void wrapParagraph(const Line& paragraph, int maxWidth, std::vector<Line>& lines) {
    if (maxWidth <= 0) {
        lines.push_back(paragraph);
        return;
    }
    Line line;
    int width = 0;
    size_t breakAt = 0; // glyphs of `line` before the last break opportunity; 0 = none
    for (const Glyph& glyph : paragraph) {
        if (width + glyph.advance > maxWidth && !line.empty() && !isSpace(glyph.cp)) {
            Line rest;
            if (breakAt > 0 && !breaksAnywhere(glyph.cp)) {
                rest.assign(line.begin() + static_cast<std::ptrdiff_t>(breakAt), line.end());
                line.resize(breakAt);
            }
            while (!line.empty() && isSpace(line.back().cp))
                line.pop_back();
            lines.push_back(line);
            line = rest;
            width = lineWidth(line);
            breakAt = 0;
        }
        if (line.empty() && isSpace(glyph.cp) && !lines.empty())
            continue; // a wrapped line does not start with the space it broke at
        line.push_back(glyph);
        width += glyph.advance;
        if (isSpace(glyph.cp) || breaksAnywhere(glyph.cp))
            breakAt = line.size();
    }
    while (!line.empty() && isSpace(line.back().cp))
        line.pop_back();
    lines.push_back(line);
}

// Glyphs are white; only their coverage differs, so overlapping runs combine by the larger alpha.
void composeWhite(SDL_Surface* run, SDL_Surface* target, int left, int top) {
    SDL_Surface* argb = run->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? run
                            : SDL_ConvertSurfaceFormat(run, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb)
        return;
    for (int y = 0; y < argb->h; ++y) {
        const int ty = top + y;
        if (ty < 0 || ty >= target->h)
            continue;
        const auto* src =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + ty * target->pitch);
        for (int x = 0; x < argb->w; ++x) {
            const int tx = left + x;
            if (tx < 0 || tx >= target->w)
                continue;
            const uint32_t alpha = std::max(src[x] >> 24, dst[tx] >> 24);
            dst[tx] = (alpha << 24) | 0x00FFFFFFu;
        }
    }
    if (argb != run)
        SDL_FreeSurface(argb);
}

uint8_t scale(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>(unsigned(a) * b / 255);
}

} // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    Label* label = autoreleased(new Label(fontFile, fontSize));
    std::string reason;
    if (!FontCache::instance().open(fontFile, static_cast<int>(std::lround(fontSize)), reason))
        log("label font %s: %s; the label draws nothing", fontFile.c_str(), reason.c_str());
    label->_text = text;
    label->_dimensions = dimensions;
    label->_hAlignment = hAlignment;
    label->_vAlignment = vAlignment;
    label->layOut();
    return label;
}

Label::Label(const std::string& fontFile, float fontSize)
    : _fontFile(fontFile), _fontSize(std::clamp(fontSize, 1.f, 1000.f)) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

void Label::setFallbackFonts(std::vector<std::string> fontFiles) {
    fallbackFonts() = std::move(fontFiles);
}

const std::vector<std::string>& Label::getFallbackFonts() {
    return fallbackFonts();
}

void Label::closeFonts() {
    FontCache::instance().closeAll();
}

void Label::setString(const std::string& text) {
    if (text == _text)
        return;
    _text = text;
    layOut();
}

void Label::enableShadow(const Color4B& color, const Size& offset) {
    _shadow = true;
    _shadowColor = color;
    _shadowOffset = offset;
}

void Label::setDimensions(float width, float height) {
    _dimensions = Size(std::max(width, 0.f), std::max(height, 0.f));
    layOut();
}

void Label::setAlignment(TextHAlignment hAlignment) {
    setAlignment(hAlignment, _vAlignment);
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    layOut();
}

void Label::layOut() {
    const int pointSize = static_cast<int>(std::lround(_fontSize));
    std::string reason;
    std::vector<TTF_Font*> chain;
    if (TTF_Font* main = FontCache::instance().open(_fontFile, pointSize, reason)) {
        chain.push_back(main);
        for (const std::string& file : fallbackFonts())
            if (TTF_Font* fallback = FontCache::instance().open(file, pointSize, reason))
                chain.push_back(fallback);
    }

    // Paragraphs of glyphs, each with the first font of the chain that has it.
    std::vector<Line> paragraphs(1);
    std::vector<bool> fontUsed(chain.size(), false);
    for (char32_t cp : chain.empty() ? std::vector<char32_t>() : decodeUtf8(_text)) {
        if (cp == '\n') {
            paragraphs.emplace_back();
            continue;
        }
        for (size_t f = 0; f < chain.size(); ++f) {
            int minX, maxX, minY, maxY, advance;
            if (TTF_GlyphIsProvided32(chain[f], cp) &&
                TTF_GlyphMetrics32(chain[f], cp, &minX, &maxX, &minY, &maxY, &advance) == 0) {
                paragraphs.back().push_back(Glyph{cp, f, advance});
                fontUsed[f] = true;
                break;
            }
        }
    }
    // Lines break in reading order; each is then put into the order it is drawn in.
    std::vector<Line> lines;
    for (const Line& paragraph : paragraphs) {
        const size_t first = lines.size();
        wrapParagraph(paragraph, static_cast<int>(_dimensions.width), lines);
        if (!hasRightToLeft(paragraph))
            continue;
        const FriBidiParType direction = paragraphDirection(paragraph);
        for (size_t i = first; i < lines.size(); ++i)
            reorderForDisplay(lines[i], direction);
    }

    int ascent = 0, descent = 0, lineSkip = 0;
    for (size_t f = 0; f < chain.size(); ++f) {
        if (!fontUsed[f] && f != 0)
            continue;
        ascent = std::max(ascent, TTF_FontAscent(chain[f]));
        descent = std::max(descent, -TTF_FontDescent(chain[f]));
        lineSkip = std::max(lineSkip, TTF_FontLineSkip(chain[f]));
    }
    const int lineHeight = std::max(lineSkip, ascent + descent);

    // Each line as runs of one font, rendered now so that their real widths (kerning) place them.
    struct Run {
        SDL_Surface* surface;
        size_t font;
    };
    std::vector<std::vector<Run>> rendered(lines.size());
    std::vector<int> widths(lines.size(), 0);
    bool anyGlyph = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        for (size_t start = 0; start < line.size();) {
            // A run is one font and at most one shaping script; spaces, digits and signs join any run.
            size_t end = start;
            std::string utf8;
            int advance = 0;
            std::string script = "Zzzz";
            while (end < line.size() && line[end].font == line[start].font) {
                const std::string glyphScript = shapingScript(line[end].cp);
                if (glyphScript != "Zzzz") {
                    if (script != "Zzzz" && glyphScript != script)
                        break;
                    script = glyphScript;
                }
                appendUtf8(utf8, line[end].cp);
                advance += line[end].advance;
                ++end;
            }
            TTF_Font* font = chain[line[start].font];
            TTF_SetFontScriptName(font, script.c_str());
            SDL_Surface* surface = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
            rendered[i].push_back(Run{surface, line[start].font});
            widths[i] += surface ? surface->w : advance;
            anyGlyph = true;
            start = end;
        }
    }

    int textWidth = 0;
    for (int width : widths)
        textWidth = std::max(textWidth, width);
    const int textHeight = anyGlyph ? lineHeight * static_cast<int>(lines.size()) : 0;
    const Size size(_dimensions.width > 0 ? _dimensions.width : static_cast<float>(textWidth),
                    _dimensions.height > 0 ? _dimensions.height : static_cast<float>(textHeight));
    setContentSize(size);

    const int surfaceWidth = static_cast<int>(std::ceil(size.width));
    const int surfaceHeight = static_cast<int>(std::ceil(size.height));
    SDL_Surface* canvas = nullptr;
    if (anyGlyph && surfaceWidth > 0 && surfaceHeight > 0)
        canvas = SDL_CreateRGBSurfaceWithFormat(0, surfaceWidth, surfaceHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (canvas) {
        SDL_FillRect(canvas, nullptr, 0x00FFFFFFu);
        int top = 0;
        if (_vAlignment == TextVAlignment::CENTER)
            top = (surfaceHeight - textHeight) / 2;
        else if (_vAlignment == TextVAlignment::BOTTOM)
            top = surfaceHeight - textHeight;
        for (size_t i = 0; i < rendered.size(); ++i, top += lineHeight) {
            int left = 0;
            if (_hAlignment == TextHAlignment::CENTER)
                left = (surfaceWidth - widths[i]) / 2;
            else if (_hAlignment == TextHAlignment::RIGHT)
                left = surfaceWidth - widths[i];
            for (const Run& run : rendered[i]) {
                if (!run.surface)
                    continue;
                composeWhite(run.surface, canvas, left, top + ascent - TTF_FontAscent(chain[run.font]));
                left += run.surface->w;
            }
        }
    }
    for (auto& line : rendered)
        for (Run& run : line)
            SDL_FreeSurface(run.surface);

    if (!canvas) {
        _texture.reset();
    } else if (_texture) {
        _texture->updateWithSurface(canvas);
    } else {
        _texture = Texture2D::createWithSurface(canvas);
    }
    SDL_FreeSurface(canvas);
}

void Label::draw(DrawList& list, const Transform& transform, uint8_t opacity) const {
    if (!_texture)
        return;
    const Color3B& tint = getColor();
    const float width = static_cast<float>(_texture->getPixelsWide());
    const float height = static_cast<float>(_texture->getPixelsHigh());
    auto quad = [&](float dx, float dy, const Color4B& color) {
        if (color.a == 0)
            return;
        const Vec2 low = transform.apply(Vec2(dx, dy));
        const Vec2 high = transform.apply(Vec2(dx + width, dy + height));
        DrawCommand command;
        command.texture = _texture.get();
        command.textureVersion = _texture->getVersion();
        command.source = Rect(0, 0, width, height);
        command.target = Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::fabs(high.x - low.x),
                              std::fabs(high.y - low.y));
        command.color = color;
        list.push_back(command);
    };
    if (_shadow)
        quad(_shadowOffset.width, _shadowOffset.height,
             Color4B{_shadowColor.r, _shadowColor.g, _shadowColor.b, scale(_shadowColor.a, opacity)});
    quad(0, 0,
         Color4B{scale(_textColor.r, tint.r), scale(_textColor.g, tint.g), scale(_textColor.b, tint.b),
                 scale(_textColor.a, opacity)});
}

} // namespace engine
