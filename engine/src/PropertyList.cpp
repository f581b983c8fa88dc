/*
 * Turns the XML text of a property list into a tree of Value objects, with pugixml doing the XML
 * parsing. parse finds the top-level dictionary, then readDictionary and readValue call each other
 * for nested containers and pass the depth along. A nesting failure travels back up as false, and
 * parse then hands the caller an empty map instead of a partial one.
 */
#include "engine/PropertyList.h"

#include "engine/Log.h"

#include <pugixml.hpp>

#include <cctype>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace engine {

namespace {

// strtoll stops at the first character that does not belong to the number, so "12px" gives 12 and
// text without a number gives 0. Values beyond the range of int are pinned to its limits: with a
// 32-bit int, 3000000000 becomes 2147483647.
int parseInteger(const char* text) {
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

std::string withoutWhitespace(const char* text) {
    std::string result;
    for (; *text; ++text)
        if (!std::isspace(static_cast<unsigned char>(*text)))
            result.push_back(*text);
    return result;
}

// Converts one element; false when the nesting is too deep.
bool readValue(const pugi::xml_node& node, int depth, Value& out);

bool readDictionary(const pugi::xml_node& node, int depth, ValueMap& out) {
    std::string key;
    bool haveKey = false;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        if (std::string_view(child.name()) == "key") {
            // Two keys in a row leave the later one standing, because it overwrites the first
            // before a value arrives.
            key = child.text().get();
            haveKey = true;
            continue;
        }
        if (!haveKey)
            continue; // a value without a key has no name to go under
        Value value;
        if (!readValue(child, depth + 1, value))
            return false;
        // A repeated key keeps its last value.
        out[key] = std::move(value);
        haveKey = false;
    }
    return true;
}

bool readValue(const pugi::xml_node& node, int depth, Value& out) {
    // The top dictionary has depth 1 and its values depth 2. Scalars are counted too, so a
    // dictionary at exactly kMaxDepth passes only when it is empty.
    if (depth > PropertyList::kMaxDepth)
        return false;
    const std::string_view name = node.name();
    if (name == "dict") {
        ValueMap map;
        if (!readDictionary(node, depth, map))
            return false;
        out = Value(std::move(map));
    } else if (name == "array") {
        ValueVector vector;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            Value value;
            if (!readValue(child, depth + 1, value))
                return false;
            vector.push_back(std::move(value));
        }
        out = Value(std::move(vector));
    } else if (name == "string" || name == "date") {
        out = Value(std::string(node.text().get()));
    } else if (name == "data") {
        out = Value(withoutWhitespace(node.text().get()));
    } else if (name == "integer") {
        out = Value(parseInteger(node.text().get()));
    } else if (name == "real") {
        out = Value(std::strtod(node.text().get(), nullptr));
    } else if (name == "true") {
        out = Value(true);
    } else if (name == "false") {
        out = Value(false);
    } else {
        // An element of unknown name still yields a value, an empty one, so it uses up its key and
        // the following pairs stay aligned.
        out = Value();
    }
    return true;
}

} // namespace

ValueMap PropertyList::parseDictionary(const void* data, size_t size, const std::string& source) {
    ValueMap result;
    parse(data, size, source, result);
    return result;
}

bool PropertyList::parse(const void* data, size_t size, const std::string& source, ValueMap& out) {
    out.clear();
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(data, size);
    if (!parsed) {
        log("property list %s: %s at byte %td", source.c_str(), parsed.description(), parsed.offset);
        return false;
    }
    pugi::xml_node root = document.document_element();
    // The plist wrapper is optional: a document whose root is the dictionary itself is read as
    // well.
    if (std::string_view(root.name()) == "plist")
        root = root.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    if (!root || std::string_view(root.name()) != "dict") {
        log("property list %s: the top level is not a dictionary", source.c_str());
        return false;
    }
    if (!readDictionary(root, 1, out)) {
        out.clear();
        log("property list %s: nested deeper than %d levels", source.c_str(), kMaxDepth);
        return false;
    }
    return true;
}

} // namespace engine
