/*
 * Builds the property list as text in one pass: a fixed XML header, one dictionary entry for each
 * packed frame in the order of `sheet.frames`, then the metadata. Names go through `xmlEscape`,
 * while numbers are written as they are. The document is returned as a string, and nothing is
 * written to disk here.
 */
#include "PlistWriter.h"

#include <sstream>

namespace assetgen {

// Works character by character into a new string, so the ampersands of inserted entities are not
// escaped a second time. Bytes of multi-byte UTF-8 characters match no case and pass through
// unchanged.
std::string xmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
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
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string writeFormat2Plist(const PackedSheet& sheet, const std::string& textureFileName) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        << "<plist version=\"1.0\">\n<dict>\n"
        << "    <key>frames</key>\n    <dict>\n";
    for (const PackedFrame& frame : sheet.frames) {
        // The same size serves as frame size, source rectangle and source size, as frames are
        // stored untrimmed. A 64 by 48 frame at 2,4 gets the frame string {{2,4},{64,48}}.
        const std::string size = "{" + std::to_string(frame.width) + "," + std::to_string(frame.height) + "}";
        out << "        <key>" << xmlEscape(frame.name) << "</key>\n"
            << "        <dict>\n"
            << "            <key>frame</key>\n"
            << "            <string>{{" << frame.x << "," << frame.y << "}," << size << "}</string>\n"
            << "            <key>offset</key>\n"
            << "            <string>{0,0}</string>\n"
            << "            <key>rotated</key>\n"
            << "            <false/>\n"
            << "            <key>sourceColorRect</key>\n"
            << "            <string>{{0,0}," << size << "}</string>\n"
            << "            <key>sourceSize</key>\n"
            << "            <string>" << size << "</string>\n"
            << "        </dict>\n";
    }
    out << "    </dict>\n"
        << "    <key>metadata</key>\n    <dict>\n"
        << "        <key>format</key>\n        <integer>2</integer>\n"
        << "        <key>size</key>\n        <string>{" << sheet.width << "," << sheet.height
        << "}</string>\n"
        << "        <key>textureFileName</key>\n        <string>" << xmlEscape(textureFileName)
        << "</string>\n"
        << "    </dict>\n"
        << "</dict>\n</plist>\n";
    return out.str();
}

} // namespace assetgen
