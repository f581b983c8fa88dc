#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// Texts the player sees, looked up by key in the strings file of the chosen language:
// "Text/<code>.lproj/Common.strings", lines of the form  "key" = "value";

// Loads the strings of a text-folder code ("en", "zh-Hant", …), replacing what was loaded.
void setLanguage(const char* code);
const std::string& getCurrentLanguage();

// The value of `key` in `table`; only the table "Common" exists. A missing key (or table) gives the key.
std::string getLocalizedString(const char* key, const char* table);
std::string getLocalizedString(const char* key);

// Reads and parses one strings file; an unreadable file gives an empty map.
std::map<std::string, std::string> getStrings(const char* path);
// Parses strings-file bytes. Lines are taken from the last to the first, so the first entry of a key wins.
std::map<std::string, std::string> parseStrings(const char* bytes, size_t size);
// The lines of a buffer in reverse order: bytes after the last line feed are not a line.
std::vector<std::string> getlineWithBuffer(const char* buffer, size_t size);
