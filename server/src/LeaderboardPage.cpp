/*
 * Renders the leaderboards into one HTML string, a section per mode, without reading storage
 * itself. The outer index picks the heading and the order of the entries gives the rank, so the
 * caller must pass both in order. Player names are the only outside text and go through escapeHtml
 * on their way into the page.
 */
#include "LeaderboardPage.h"

#include <cstdio>

namespace rovix::server {

namespace {

// Indexed by mode number, so the order here must match the modes.
const char* const kModeNames[] = {"Easy", "Normal", "Hard"};

// Two decimals: 12.5 gives "12.50 km". snprintf cuts a longer text to the buffer instead of
// overrunning it.
std::string kilometres(double distance) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f km", distance);
    return text;
}

} // namespace

std::string LeaderboardPage::escapeHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the & of an entity just written is not escaped again: "<b>"
    // becomes "&lt;b&gt;". Bytes of multi-byte UTF-8 characters match no case and are copied as
    // they are.
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string LeaderboardPage::render(const std::vector<std::vector<LeaderboardEntry>>& modes) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>Rovix leaderboards</title>\n<style>\n"
        "body{font-family:sans-serif;background:#c8d4c0;color:#1d2419;margin:2em}\n"
        "section{display:inline-block;vertical-align:top;margin:0 2em 2em 0}\n"
        "table{border-collapse:collapse}td,th{padding:.2em .8em;text-align:left}\n"
        "td.distance{text-align:right}\n</style>\n</head>\n<body>\n<h1>Rovix leaderboards</h1>\n";
    for (std::size_t mode = 0; mode < modes.size(); ++mode) {
        html += "<section>\n<h2>";
        // A mode past the named ones still gets a heading: index 3 becomes "Mode 3".
        html += mode < std::size(kModeNames) ? kModeNames[mode] : "Mode " + std::to_string(mode);
        html += "</h2>\n";
        // The section is closed here because continue skips the closing tags at the end of the
        // loop.
        if (modes[mode].empty()) {
            html += "<p>No runs yet.</p>\n</section>\n";
            continue;
        }
        html += "<table>\n<tr><th>#</th><th>Player</th><th>Distance</th></tr>\n";
        int rank = 0;
        for (const LeaderboardEntry& entry : modes[mode]) {
            html += "<tr><td>" + std::to_string(++rank) + "</td><td>" + escapeHtml(entry.playerName) +
                    "</td><td class=\"distance\">" + kilometres(entry.distance) + "</td></tr>\n";
        }
        html += "</table>\n</section>\n";
    }
    html += "</body>\n</html>\n";
    return html;
}

} // namespace rovix::server
