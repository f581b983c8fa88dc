/*
 * Turns a form body into a map of decoded fields by splitting at "&" and "=" first and decoding
 * each part afterwards. An escaped separator therefore stays data: "a=1%262" gives a the value
 * "1&2".
 */
#include "UrlEncodedForm.h"

namespace rovix::server {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the text: "%4" has size 2, and 0 + 2 >= 2 rejects it,
            // while "%41" passes and gives "A".
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::optional<UrlEncodedForm> UrlEncodedForm::parse(std::string_view body, std::string& error) {
    UrlEncodedForm form;
    std::size_t start = 0;
    // The last segment ends at body.size(), which sets start one past it and ends the loop. An
    // empty body is one empty segment and gives a form without fields.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos)
            end = body.size();
        const std::string_view pair = body.substr(start, end - start);
        start = end + 1;
        if (pair.empty())
            continue;
        const std::size_t equals = pair.find('=');
        const auto name = percentDecode(pair.substr(0, equals));
        // Only the first "=" splits, so "a=b=c" gives "b=c", and a bare "a" is a field with an
        // empty value.
        const auto value = equals == std::string_view::npos ? std::optional<std::string>("")
                                                            : percentDecode(pair.substr(equals + 1));
        if (!name || !value) {
            error = "broken percent escape";
            return std::nullopt;
        }
        // Names are compared after decoding, so "a=1&%61=2" counts as a twice.
        if (!form._fields.emplace(*name, *value).second) {
            error = "a field is given twice";
            return std::nullopt;
        }
    }
    return form;
}

const std::string& UrlEncodedForm::value(const std::string& name) const {
    // Static, so the reference returned for an absent field stays valid. Use has() to tell absent
    // from empty.
    static const std::string empty;
    const auto it = _fields.find(name);
    return it == _fields.end() ? empty : it->second;
}

} // namespace rovix::server
