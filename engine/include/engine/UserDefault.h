#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace engine {

// The settings store: one JSON file holding an object of key → typed value (bool, integer, float, text).
//
// Every write is atomic (a temporary file in the same folder, fsync, rename over the old file, fsync of the
// folder), so a crash leaves either the old or the new file, never a torn one. A change is written at once,
// unless the file was written less than kMinWriteInterval of real time ago: then it waits for the frame
// loop's writeIfDue() once the interval is over (or for flush(), which the game calls at exit and when it
// goes to the background). Values that change every simulated second thus cost a few writes per real second
// in a run faster than real time, while a single change, such as an option, is on disk at once. A file that
// cannot be read or parsed gives an empty store and one log line; it stays untouched until the first change,
// which first moves it aside as "<file>.broken".
//
// Without a file path the store lives in memory only. Used from the frame thread.
class UserDefault {
public:
    static UserDefault* getInstance();
    // The instance if one exists, without creating it.
    static UserDefault* peekInstance();
    // Writes the changes that wait for the interval, then drops the store (tests, the end of the program);
    // a write that failed before is not tried again. The next getInstance() starts empty.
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

    static constexpr std::chrono::milliseconds kMinWriteInterval{200};

    // Writes changes that wait for the interval, or that an earlier write failed to save. True when the
    // file holds the store.
    bool flush();
    // Writes the changes that wait, once the interval since the last write is over (called every frame).
    void writeIfDue();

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
    void changed();
    void load();
    bool save();

    std::string _path;
    std::unique_ptr<Values> _values;
    // The file does not hold the store: a change waits, or a write failed.
    bool _unsaved = false;
    // A change waits for the interval since the last write to end.
    bool _waiting = false;
    std::chrono::steady_clock::time_point _lastWrite{};
    // The file found at load could not be used; it is moved aside before the first write replaces it.
    bool _brokenFileToSetAside = false;
};

} // namespace engine
