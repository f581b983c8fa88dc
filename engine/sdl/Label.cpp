/*
 * Turns text into one texture and draws it as a quad. layOut does the heavy work when text,
 * dimensions or alignment change: it takes the font chain from FontCache, lets TextLayout split
 * the text into lines and runs, renders the runs, paints them on a canvas and hands that to the
 * label's texture. Its order is fixed, because line widths are known only after rendering, the
 * content size follows from them and the canvas from that size. draw only emits quads from the
 * finished texture, so colour, opacity and shadow need no new layout.
 */
#include "engine/Label.h"

#include "FontCache.h"

#include "engine/Log.h"
#include "engine/TextLayout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Glyphs are white; only their coverage differs, so overlapping runs combine by the larger alpha.
void composeWhite(SDL_Surface* run, SDL_Surface* target, int left, int top) {
    // Only the 32-bit layout with alpha in the top byte is read below. A run in another format is
    // converted to a temporary surface, freed at the end; the run itself stays with its owner.
    SDL_Surface* argb = run->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? run
                            : SDL_ConvertSurfaceFormat(run, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb)
        return;
    for (int y = 0; y < argb->h; ++y) {
        const int ty = top + y;
        // Text larger than a fixed label size reaches past the canvas, even to negative positions
        // when centred; those rows and columns are cut here.
        if (ty < 0 || ty >= target->h)
            continue;
        const auto* src =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + ty * target->pitch);
        for (int x = 0; x < argb->w; ++x) {
            const int tx = left + x;
            if (tx < 0 || tx >= target->w)
                continue;
            // Where a run with alpha 80 overlaps a pixel that already has 200, the pixel stays at
            // 200. Writing the run's pixels straight over it would cut into the neighbouring
            // glyph.
            const uint32_t alpha = std::max(src[x] >> 24, dst[tx] >> 24);
            dst[tx] = (alpha << 24) | 0x00FFFFFFu;
        }
    }
    if (argb != run)
        SDL_FreeSurface(argb);
}

// Multiplies two values as fractions of 255, rounding down: 255 leaves the other value unchanged,
// and 128 with 128 gives 16384 / 255 = 64.
uint8_t scale(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>(unsigned(a) * b / 255);
}

// What the layout needs to know of the fonts: the first font of the chain that has a character, and its
// advance.
TextLayout::Measure measureWith(const std::vector<TTF_Font*>& chain) {
    // The function holds the chain by reference, so the vector must stay alive and unchanged as
    // long as the layout may measure. The index it returns is the position in that vector, which
    // renderLines and paint use again.
    return [&chain](char32_t cp) -> std::optional<TextLayout::Metrics> {
        for (size_t f = 0; f < chain.size(); ++f) {
            int minX, maxX, minY, maxY, advance;
            // A font that has the character but cannot give its metrics is passed over for the
            // next in the chain.
            if (TTF_GlyphIsProvided32(chain[f], cp) &&
                TTF_GlyphMetrics32(chain[f], cp, &minX, &maxX, &minY, &maxY, &advance) == 0)
                return TextLayout::Metrics{f, advance};
        }
        return std::nullopt;
    };
}

// The line height and the baseline of a layout: the largest of the fonts it draws with (the label's own font
// always counts).
struct LineMetrics {
    int ascent = 0;
    int height = 0;
};

LineMetrics lineMetrics(const std::vector<TTF_Font*>& chain, const TextLayout& layout) {
    int ascent = 0, descent = 0, lineSkip = 0;
    for (size_t f = 0; f < chain.size(); ++f) {
        if (!layout.usesFont(f) && f != 0)
            continue;
        ascent = std::max(ascent, TTF_FontAscent(chain[f]));
        // The library gives the descent as a negative number below the baseline, so it is negated
        // before the comparison.
        descent = std::max(descent, -TTF_FontDescent(chain[f]));
        lineSkip = std::max(lineSkip, TTF_FontLineSkip(chain[f]));
    }
    // The height is never less than ascent plus descent. With ascents 20 and 24, descents 5 and 8
    // and line skips 25 and 30, the ascent is 24 and the height is max(30, 24 + 8) = 32, so the
    // tallest glyphs of one line do not run into the next.
    return LineMetrics{ascent, std::max(lineSkip, ascent + descent)};
}

// A line's runs rendered by the font library; the surfaces are owned. Their real widths (kerning) place
// them, so a line's width is known only once they are rendered.
struct RenderedLine {
    struct Run {
        SDL_Surface* surface; // nullptr when the font library could not render it
        size_t font;
    };
    std::vector<Run> runs;
    int width = 0;
};

std::vector<RenderedLine> renderLines(const std::vector<TTF_Font*>& chain, const TextLayout& layout) {
    std::vector<RenderedLine> rendered(layout.lines().size());
    for (size_t i = 0; i < layout.lines().size(); ++i) {
        for (const TextLayout::Run& run : TextLayout::runsOf(layout.lines()[i])) {
            TTF_Font* font = chain[run.font];
            // The script is a setting of the font object, which the cache shares between labels,
            // so it is set before each run; otherwise the script of the run before would still
            // apply.
            TTF_SetFontScriptName(font, run.script);
            SDL_Surface* surface =
                TTF_RenderUTF8_Blended(font, run.utf8.c_str(), SDL_Color{255, 255, 255, 255});
            rendered[i].runs.push_back(RenderedLine::Run{surface, run.font});
            rendered[i].width += surface ? surface->w : run.advance;
        }
    }
    return rendered;
}

void freeLines(std::vector<RenderedLine>& lines) {
    for (RenderedLine& line : lines)
        for (RenderedLine::Run& run : line.runs)
            SDL_FreeSurface(run.surface);
    lines.clear();
}

// The rendered lines aligned on a new transparent canvas of the label's size; nullptr when it has no pixels.
SDL_Surface* paint(const std::vector<RenderedLine>& lines, const std::vector<TTF_Font*>& chain,
                   const LineMetrics& metrics, const Size& size, TextHAlignment hAlignment,
                   TextVAlignment vAlignment) {
    // Rounded up so that a fractional size still has room for its last partial pixel: 100.5 gives
    // 101.
    const int width = static_cast<int>(std::ceil(size.width));
    const int height = static_cast<int>(std::ceil(size.height));
    if (width <= 0 || height <= 0)
        return nullptr;
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas)
        return nullptr;
    // Transparent white rather than transparent black, so that a filtered, scaled texture does not
    // mix dark colour into the glyph edges.
    SDL_FillRect(canvas, nullptr, 0x00FFFFFFu);
    const int textHeight = metrics.height * static_cast<int>(lines.size());
    int top = 0;
    // The text block as a whole is placed first. The offset is negative when the block is taller
    // than the canvas, and then its top is cut.
    if (vAlignment == TextVAlignment::CENTER)
        top = (height - textHeight) / 2;
    else if (vAlignment == TextVAlignment::BOTTOM)
        top = height - textHeight;
    for (const RenderedLine& line : lines) {
        int left = 0;
        if (hAlignment == TextHAlignment::CENTER)
            left = (width - line.width) / 2;
        else if (hAlignment == TextHAlignment::RIGHT)
            left = width - line.width;
        for (const RenderedLine::Run& run : line.runs) {
            if (!run.surface)
                continue;
            // Puts the fonts of a line on one baseline: with a line ascent of 24, a font whose own
            // ascent is 20 starts 4 pixels lower.
            composeWhite(run.surface, canvas, left, top + metrics.ascent - TTF_FontAscent(chain[run.font]));
            left += run.surface->w;
        }
        top += metrics.height;
    }
    return canvas;
}

} // namespace

// A font that does not open costs one log line here but still gives a label, which can be used
// like any other. The fields are set directly instead of through the setters, so that the text is
// laid out once and not after each of them.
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

// The size is held between 1 and 1000, which also bounds the point size that layOut rounds from
// it. Nothing is laid out yet.
Label::Label(const std::string& fontFile, float fontSize)
    : _fontFile(fontFile), _fontSize(std::clamp(fontSize, 1.f, 1000.f)) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

// Labels that already exist keep their picture; they take the new fallbacks at their next layout.
void Label::setFallbackFonts(std::vector<std::string> fontFiles) {
    FontCache::instance().setFallbacks(std::move(fontFiles));
}

const std::vector<std::string>& Label::getFallbackFonts() {
    return FontCache::instance().fallbacks();
}

// A label holds no font between layouts, only its texture, so it goes on drawing after this call
// and opens its fonts again when it is next laid out.
void Label::closeFonts() {
    FontCache::instance().closeAll();
}

void Label::setString(const std::string& text) {
    if (text == _text)
        return;
    _text = text;
    layOut();
}

// No layout is needed, as the shadow is the same texture drawn a second time in another colour.
void Label::enableShadow(const Color4B& color, const Size& offset) {
    _shadow = true;
    _shadowColor = color;
    _shadowOffset = offset;
}

// Zero in a direction lets the label take the text's own size there; negative values become zero.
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

// Rebuilds content size and texture from the current fields. The chain is a local that outlives
// the layout, as measureWith refers to it.
void Label::layOut() {
    const int pointSize = static_cast<int>(std::lround(_fontSize));
    const std::vector<TTF_Font*> chain = FontCache::instance().chain(_fontFile, pointSize);
    // When the label's own font does not open, the chain is empty and the text is laid out as
    // empty, so no run refers to a missing font.
    const TextLayout layout(chain.empty() ? std::string() : _text, static_cast<int>(_dimensions.width),
                            measureWith(chain));
    const LineMetrics metrics = lineMetrics(chain, layout);
    std::vector<RenderedLine> lines = renderLines(chain, layout);

    int textWidth = 0;
    bool anyGlyph = false;
    for (const RenderedLine& line : lines) {
        textWidth = std::max(textWidth, line.width);
        anyGlyph = anyGlyph || !line.runs.empty();
    }
    // Text without a single run has no height, even if the layout still reports a line. Otherwise
    // the lines count in full, blank ones between others included.
    const int textHeight = anyGlyph ? metrics.height * static_cast<int>(lines.size()) : 0;
    const Size size(_dimensions.width > 0 ? _dimensions.width : static_cast<float>(textWidth),
                    _dimensions.height > 0 ? _dimensions.height : static_cast<float>(textHeight));
    setContentSize(size);

    SDL_Surface* canvas = anyGlyph ? paint(lines, chain, metrics, size, _hAlignment, _vAlignment) : nullptr;
    freeLines(lines);
    if (!canvas) {
        // With nothing to show the old texture must go, or draw would keep showing the previous
        // text.
        _texture.reset();
    } else if (_texture) {
        _texture->updateWithSurface(canvas);
    } else {
        _texture = Texture2D::createWithSurface(canvas);
    }
    // Freeing a null canvas does nothing, so the case without a picture needs no branch.
    SDL_FreeSurface(canvas);
}

void Label::draw(DrawList& list, const Transform& transform, uint8_t opacity) const {
    if (!_texture)
        return;
    const Color3B& tint = getColor();
    // The quad takes the texture's whole pixels, not the content size, so a width of 100.5 is
    // drawn 101 wide and the glyphs are not squeezed.
    const float width = static_cast<float>(_texture->getPixelsWide());
    const float height = static_cast<float>(_texture->getPixelsHigh());
    auto quad = [&](float dx, float dy, const Color4B& color) {
        if (color.a == 0)
            return;
        // A negative scale swaps the two corners; taking the smaller coordinates and absolute
        // differences keeps the target's width and height positive.
        const Vec2 low = transform.apply(Vec2(dx, dy));
        const Vec2 high = transform.apply(Vec2(dx + width, dy + height));
        DrawCommand command;
        command.texture = _texture.get();
        // A new text can reuse the same texture object, so the pointer alone would not tell that
        // the pixels changed.
        command.textureVersion = _texture->getVersion();
        command.source = Rect(0, 0, width, height);
        command.target = Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::fabs(high.x - low.x),
                              std::fabs(high.y - low.y));
        command.color = color;
        list.push_back(command);
    };
    // The shadow comes first so that the text lies over it. It fades with the opacity but does not
    // take the node's tint.
    if (_shadow)
        quad(_shadowOffset.width, _shadowOffset.height,
             Color4B{_shadowColor.r, _shadowColor.g, _shadowColor.b, scale(_shadowColor.a, opacity)});
    quad(0, 0,
         Color4B{scale(_textColor.r, tint.r), scale(_textColor.g, tint.g), scale(_textColor.b, tint.b),
                 scale(_textColor.a, opacity)});
}

} // namespace engine
