#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

// The settings store: one JSON file holding an object of key → typed value (bool, integer, float, text).
//
// Every change is written at once and atomically (a temporary file in the same folder, fsync, rename over
// the old file, fsync of the folder), so a crash leaves either the old or the new file, never a torn one.
// A file that cannot be read or parsed gives an empty store and one log line; it stays untouched until the
// first change, which first moves it aside as "<file>.broken".
//
// Without a file path the store lives in memory only. Used from the frame thread.
class UserDefault {
public:
    static UserDefault* getInstance();
    // Drops the store without writing (tests, the end of the program); the next getInstance() starts empty.
    static void destroyInstance();

    // Chooses the file and loads it, replacing what the store held. An empty path keeps the store in memory.
    void setFilePath(const std::string& path);
    const std::string& getFilePath() const { return _path; }

    // A value stored under another type converts: numbers to each other (a float to an integer truncates
    // towards zero), bools to 0 or 1, text that is a whole number to that number, numbers and bools to
    // their text. Anything else, or a missing key, gives the default.
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);

    // Writes changes that an earlier write failed to save. True when the file holds the store.
    bool flush();

    // Every key with its value as JSON text ("true", "3", "0.5", "\"text\""), in key order.
    void
    forEach(const std::function<void(const std::string& key, const std::string& valueJson)>& visit) const;
    // The whole store as compact JSON text.
    std::string toJson() const;

private:
    struct Values;

    UserDefault();
    ~UserDefault();
    template <class T> void setValue(const std::string& key, T value);
    void load();
    bool save();

    std::string _path;
    std::unique_ptr<Values> _values;
    bool _unsaved = false;
    // The file found at load could not be used; it is moved aside before the first write replaces it.
    bool _brokenFileToSetAside = false;
};

} // namespace engine
