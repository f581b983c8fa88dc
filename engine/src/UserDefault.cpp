/*
 * Keeps the settings as one JSON object in memory and mirrors it to a file. setFilePath() picks
 * the file and loads it; getters then answer from memory and convert between kinds where they can.
 * Setters go through setValue() and changed(), which writes at once or, when the last write is too
 * recent, leaves the change waiting for writeIfDue(). flush() and destroyInstance() cover what is
 * still held back at the end. Nothing here locks, so calls from several threads need outside
 * ordering.
 */
#include "engine/UserDefault.h"

#include "engine/AtomicFile.h"
#include "engine/Log.h"
#include "engine/ShortestDecimal.h"

#include <nlohmann/json.hpp>

#include <cassert>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace engine {

using nlohmann::json;

struct UserDefault::Values {
    json object = json::object();
};

namespace {

// Reads the whole file; false with errno set when it cannot be read.
bool readWholeFile(const std::string& path, std::string& contents) {
    // O_CLOEXEC keeps the descriptor from being inherited by a program this process starts.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    contents.clear();
    char buffer[8192];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before it delivered anything, so it is simply tried again.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            // close() may overwrite errno, and load() decides from it whether the file is missing
            // or unreadable.
            const int error = errno;
            ::close(fd);
            errno = error;
            return false;
        }
        if (count == 0)
            break;
        contents.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    return true;
}

// Text that is a whole number (and nothing else) as that number.
template <class T> bool parseWholeText(const std::string& text, T& number) {
    const char* end = text.data() + text.size();
    // The number must reach the end of the text: "42" gives 42, while "42px" stops at the p and is
    // refused. A number too large for T is refused too.
    const auto result = std::from_chars(text.data(), end, number);
    return result.ec == std::errc() && result.ptr == end && !text.empty();
}

// For a float, overload resolution prefers this plain function to the template above.
bool parseWholeText(const std::string& text, float& number) {
    return parseDecimal(text, number);
}

// Converting a double outside the int range is undefined, so the limits are checked first. The
// rest is cut toward zero: 3.9 gives 3 and -3.9 gives -3.
int clampToInt(double value) {
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

// The float's shortest decimal form as a double, so the file reads 0.62 and not 0.6200000047683716.
double floatAsShortestDouble(float value) {
    return std::strtod(shortestDecimal(value).c_str(), nullptr);
}

} // namespace

namespace {
UserDefault* sharedInstance = nullptr;
}

UserDefault* UserDefault::getInstance() {
    if (!sharedInstance)
        sharedInstance = new UserDefault();
    return sharedInstance;
}

// Creates nothing, so the result is null before the first getInstance() and after
// destroyInstance().
UserDefault* UserDefault::peekInstance() {
    return sharedInstance;
}

// Writes a change still held back by the write interval before the object goes. A later
// getInstance() starts with no values and must be given its path again.
void UserDefault::destroyInstance() {
    if (sharedInstance && sharedInstance->_waiting)
        sharedInstance->save();
    delete sharedInstance;
    sharedInstance = nullptr;
}

UserDefault::UserDefault() : _values(std::make_unique<Values>()) {}

// Defaulted here because deleting the Values needs its full definition.
UserDefault::~UserDefault() = default;

// Forgets the current values and any waiting write without saving them, so call flush() first if
// they matter. With an empty path the settings live in memory alone.
void UserDefault::setFilePath(const std::string& path) {
    _path = path;
    _values->object = json::object();
    _unsaved = false;
    _waiting = false;
    _brokenFileToSetAside = false;
    if (!_path.empty())
        load();
}

void UserDefault::load() {
    removeAtomicLeftovers(_path);
    std::string text;
    if (!readWholeFile(_path, text)) {
        // A missing file or folder is an ordinary first start. Any other error means something may
        // be there, so save() moves it aside before writing.
        if (errno != ENOENT && errno != ENOTDIR) {
            log("settings: cannot read %s: %s; starting empty", _path.c_str(), std::strerror(errno));
            _brokenFileToSetAside = true;
        }
        return;
    }
    // The false turns exceptions off: bad text, an empty file included, yields a discarded value,
    // which the is_object() check below catches along with valid JSON of another kind.
    json parsed = json::parse(text, nullptr, false);
    if (!parsed.is_object()) {
        log("settings: %s is %s; starting empty", _path.c_str(),
            parsed.is_discarded() ? "not valid JSON" : "not a JSON object");
        _brokenFileToSetAside = true;
        return;
    }
    _values->object = std::move(parsed);
}

// Ignores the write interval. A failed write leaves _unsaved set, so flush() or a later setter
// call leads to another try.
bool UserDefault::save() {
    _waiting = false;
    if (_path.empty()) {
        _unsaved = false;
        return true;
    }
    // The new file would take the unreadable one's place, so that one is renamed first, replacing
    // any earlier ".broken" copy. ENOENT means there is nothing left to keep.
    if (_brokenFileToSetAside) {
        const std::string aside = _path + ".broken";
        if (::rename(_path.c_str(), aside.c_str()) == 0 || errno == ENOENT)
            _brokenFileToSetAside = false;
        else
            log("settings: cannot move %s aside: %s", _path.c_str(), std::strerror(errno));
    }
    _unsaved = !writeFileAtomically(_path, _values->object.dump(2) + "\n", 0600, MissingFolder::Make);
    // Taken after a failed write too, so repeated setter calls do not hammer a failing disk.
    _lastWrite = std::chrono::steady_clock::now();
    return !_unsaved;
}

// Gathers quick changes into fewer writes. One that comes too soon only sets _waiting, and
// writeIfDue() must be called regularly for it to reach the file.
void UserDefault::changed() {
    if (_path.empty())
        return;
    _unsaved = true;
    if (std::chrono::steady_clock::now() - _lastWrite >= kMinWriteInterval)
        save();
    else
        _waiting = true;
}

bool UserDefault::flush() {
    return _unsaved ? save() : true;
}

void UserDefault::writeIfDue() {
    if (_waiting && std::chrono::steady_clock::now() - _lastWrite >= kMinWriteInterval)
        save();
}

template <class T> void UserDefault::setValue(const std::string& key, T value) {
    json stored(value);
    json& object = _values->object;
    const auto found = object.find(key);
    // The library finds 1 equal to 1.0, so the kinds are compared as well: storing 1.0 over 1
    // counts as a change.
    const bool unchanged =
        found != object.end() && *found == stored && found->is_number_float() == stored.is_number_float();
    // An equal value still goes on when something is unsaved, which gives an earlier failed write
    // another chance.
    if (unchanged && !_unsaved)
        return;
    object[key] = std::move(stored);
    changed();
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    setValue(key, value);
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    setValue(key, value);
}

void UserDefault::setFloatForKey(const std::string& key, float value) {
    // JSON has no form for infinity or NaN. Where asserts are compiled out, the call leaves the
    // stored value as it was.
    if (!std::isfinite(value)) {
        assert(false && "UserDefault: a float setting must be finite");
        return;
    }
    setValue(key, floatAsShortestDouble(value));
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    setValue(key, value);
}

// Deleting an absent key causes no write unless an earlier change is still unsaved.
void UserDefault::deleteValueForKey(const std::string& key) {
    if (_values->object.erase(key) > 0 || _unsaved)
        changed();
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    const auto found = _values->object.find(key);
    if (found == _values->object.end())
        return defaultValue;
    if (found->is_boolean())
        return found->get<bool>();
    if (found->is_number())
        return found->get<double>() != 0;
    // Just these two exact spellings count; "1" or "yes" gives the default.
    if (found->is_string()) {
        const auto& text = found->get_ref<const std::string&>();
        if (text == "true")
            return true;
        if (text == "false")
            return false;
    }
    return defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    const auto found = _values->object.find(key);
    if (found == _values->object.end())
        return defaultValue;
    if (found->is_boolean())
        return found->get<bool>() ? 1 : 0;
    if (found->is_number_integer()) {
        // An unsigned number above LLONG_MAX would turn negative as a signed one, so it is capped
        // first: 18446744073709551615 ends as INT_MAX, not -1.
        const long long number = found->is_number_unsigned()
                                     ? static_cast<long long>(std::min<unsigned long long>(
                                           found->get<unsigned long long>(), LLONG_MAX))
                                     : found->get<long long>();
        return clampToInt(static_cast<double>(number));
    }
    if (found->is_number_float())
        return clampToInt(found->get<double>());
    int number = 0;
    // Text is not clamped or cut as numbers are: "42.5" and "9999999999" both give the default.
    if (found->is_string() && parseWholeText(found->get_ref<const std::string&>(), number))
        return number;
    return defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const {
    const auto found = _values->object.find(key);
    if (found == _values->object.end())
        return defaultValue;
    if (found->is_boolean())
        return found->get<bool>() ? 1.0f : 0.0f;
    if (found->is_number())
        return static_cast<float>(found->get<double>());
    float number = 0;
    if (found->is_string() && parseWholeText(found->get_ref<const std::string&>(), number))
        return number;
    return defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    const auto found = _values->object.find(key);
    if (found == _values->object.end())
        return defaultValue;
    if (found->is_string())
        return found->get<std::string>();
    // dump() gives 5 as "5" and true as "true". Strings are returned above because dump() would
    // put quotes around them. Null, arrays and objects give the default.
    if (found->is_boolean() || found->is_number())
        return found->dump();
    return defaultValue;
}

// Values arrive as JSON text, so a string keeps its quotes and escapes. The walk runs over the
// live object, so visit must not delete the entry it is given.
void UserDefault::forEach(
    const std::function<void(const std::string& key, const std::string& valueJson)>& visit) const {
    for (const auto& [key, value] : _values->object.items())
        visit(key, value.dump());
}

std::string UserDefault::toJson() const {
    return _values->object.dump();
}

} // namespace engine
