#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Where the characters of a text go, before any font library draws them: which font of a chain draws each
// one, the lines (broken at "\n" and to fit a width), and the order each line is drawn in. Label lays its
// text out with it and renders the result.
class TextLayout {
public:
    // What a font chain says about a character: the first font that has it and how far it moves the pen.
    struct Metrics {
        size_t font = 0;
        int advance = 0;
    };
    // The metrics of a character, or nothing when no font of the chain has it.
    using Measure = std::function<std::optional<Metrics>(char32_t codePoint)>;

    struct Glyph {
        char32_t codePoint;
        size_t font;
        int advance;
    };
    using Line = std::vector<Glyph>;

    // Part of a line drawn in one go: one font and at most one shaping script.
    struct Run {
        std::string utf8;
        size_t font = 0;
        int advance = 0;    // the glyphs' advances added up
        const char* script; // ISO 15924 code the font renderer shapes with ("Zzzz": none needed)
    };

    // Lays out UTF-8 text. Invalid bytes and characters no font has are left out. With `maxWidth` above 0,
    // lines break between words to fit it, anywhere in a word too long for a line, and beside CJK
    // characters; the space a line breaks at is dropped. Each line is then put into the order it is seen in,
    // left to right: right-to-left text is reordered and its brackets mirrored.
    TextLayout(const std::string& text, int maxWidth, const Measure& measure);

    // At least one line, which may be empty.
    const std::vector<Line>& lines() const { return _lines; }
    // True when some character is drawn with font `font` of the chain.
    bool usesFont(size_t font) const;

    // A line cut into runs, left to right. Spaces, digits and signs join the run they are in.
    static std::vector<Run> runsOf(const Line& line);

private:
    std::vector<Line> _lines;
    std::vector<bool> _fontUsed;
};

} // namespace engine
