#include "engine/TextLayout.h"

#include <fribidi.h>
#include <utf8.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace engine {

namespace {

using Glyph = TextLayout::Glyph;
using Line = TextLayout::Line;

// Code points of UTF-8 text; each byte that does not begin a valid sequence is dropped, and decoding goes
// on at the next byte.
std::u32string decodeDroppingInvalid(const std::string& text) {
    std::u32string out;
    auto at = text.begin();
    while (at != text.end()) {
        const auto invalid = utf8::find_invalid(at, text.end());
        utf8::unchecked::utf8to32(at, invalid, std::back_inserter(out));
        at = invalid == text.end() ? invalid : invalid + 1;
    }
    return out;
}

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
        return FRIBIDI_IS_RTL(fribidi_get_bidi_type(static_cast<FriBidiChar>(glyph.codePoint)));
    });
}

// A paragraph reads right to left when its first strong character does.
FriBidiParType paragraphDirection(const Line& paragraph) {
    for (const Glyph& glyph : paragraph) {
        const FriBidiCharType type = fribidi_get_bidi_type(static_cast<FriBidiChar>(glyph.codePoint));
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
        logical.push_back(static_cast<FriBidiChar>(glyph.codePoint));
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
        glyph.codePoint = visual[i];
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
        if (width + glyph.advance > maxWidth && !line.empty() && !isSpace(glyph.codePoint)) {
            Line rest;
            if (breakAt > 0 && !breaksAnywhere(glyph.codePoint)) {
                rest.assign(line.begin() + static_cast<std::ptrdiff_t>(breakAt), line.end());
                line.resize(breakAt);
            }
            while (!line.empty() && isSpace(line.back().codePoint))
                line.pop_back();
            lines.push_back(line);
            line = rest;
            width = lineWidth(line);
            breakAt = 0;
        }
        if (line.empty() && isSpace(glyph.codePoint) && !lines.empty())
            continue; // a wrapped line does not start with the space it broke at
        line.push_back(glyph);
        width += glyph.advance;
        if (isSpace(glyph.codePoint) || breaksAnywhere(glyph.codePoint))
            breakAt = line.size();
    }
    while (!line.empty() && isSpace(line.back().codePoint))
        line.pop_back();
    lines.push_back(line);
}

} // namespace

TextLayout::TextLayout(const std::string& text, int maxWidth, const Measure& measure) {
    // Paragraphs of glyphs, each with the first font of the chain that has it.
    std::vector<Line> paragraphs(1);
    for (char32_t cp : decodeDroppingInvalid(text)) {
        if (cp == '\n') {
            paragraphs.emplace_back();
            continue;
        }
        if (const std::optional<Metrics> metrics = measure(cp)) {
            paragraphs.back().push_back(Glyph{cp, metrics->font, metrics->advance});
            if (_fontUsed.size() <= metrics->font)
                _fontUsed.resize(metrics->font + 1, false);
            _fontUsed[metrics->font] = true;
        }
    }
    // Lines break in reading order; each is then put into the order it is drawn in.
    for (const Line& paragraph : paragraphs) {
        const size_t first = _lines.size();
        wrapParagraph(paragraph, maxWidth, _lines);
        if (!hasRightToLeft(paragraph))
            continue;
        const FriBidiParType direction = paragraphDirection(paragraph);
        for (size_t i = first; i < _lines.size(); ++i)
            reorderForDisplay(_lines[i], direction);
    }
}

bool TextLayout::usesFont(size_t font) const {
    return font < _fontUsed.size() && _fontUsed[font];
}

std::vector<TextLayout::Run> TextLayout::runsOf(const Line& line) {
    std::vector<Run> runs;
    for (size_t start = 0; start < line.size();) {
        Run run;
        run.font = line[start].font;
        run.script = "Zzzz";
        size_t end = start;
        while (end < line.size() && line[end].font == run.font) {
            const char* glyphScript = shapingScript(line[end].codePoint);
            if (std::strcmp(glyphScript, "Zzzz") != 0) {
                if (std::strcmp(run.script, "Zzzz") != 0 && std::strcmp(glyphScript, run.script) != 0)
                    break;
                run.script = glyphScript;
            }
            utf8::append(line[end].codePoint, std::back_inserter(run.utf8));
            run.advance += line[end].advance;
            ++end;
        }
        runs.push_back(std::move(run));
        start = end;
    }
    return runs;
}

} // namespace engine
