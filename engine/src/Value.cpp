/*
 * Implements a value that is empty, a boolean, an integer, a double, a string, a list or a map.
 * _type says which field counts, and the others are ignored. The as... methods never report a
 * mismatch: they convert what they can and otherwise answer zero, false or something empty. Lists
 * and maps sit behind owning pointers, so copying a Value copies the whole tree below it, while
 * moving hands the pointers over and leaves the source as None.
 */
#include "engine/Value.h"

#include "engine/ShortestDecimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace engine {

namespace {

// NaN and both infinities give 0, while a finite number out of range gives the nearer limit: 1e12
// becomes the largest int. Without these checks the cast would be undefined.
int clampToInt(double value) {
    if (!std::isfinite(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Takes the number at the start and ignores what follows: "12abc" gives 12. When strtod moves
// nowhere, as for "abc", the answer is 0.
double parseDouble(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    return end == begin ? 0 : value;
}

// Returned by reference for values without a list or map, so they must outlive the call.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

} // namespace

Value::Value(bool value) : _type(Type::Boolean), _bool(value) {}
Value::Value(int value) : _type(Type::Integer), _int(value) {}
// Widening keeps the float's exact value: 0.1f is stored as about 0.100000001490116 and does not
// equal Value(0.1).
Value::Value(float value) : _type(Type::Double), _double(value) {}
Value::Value(double value) : _type(Type::Double), _double(value) {}
// Building a std::string from a null pointer is undefined, so null becomes empty text.
Value::Value(const char* value) : _type(Type::String), _string(value ? value : "") {}
Value::Value(std::string value) : _type(Type::String), _string(std::move(value)) {}
Value::Value(ValueVector value)
    : _type(Type::Vector), _vector(std::make_unique<ValueVector>(std::move(value))) {}
Value::Value(ValueMap value) : _type(Type::Map), _map(std::make_unique<ValueMap>(std::move(value))) {}

Value::Value(const Value& other) {
    copyFrom(other);
}

Value::Value(Value&& other) noexcept
    : _type(other._type), _bool(other._bool), _int(other._int), _double(other._double),
      _string(std::move(other._string)), _vector(std::move(other._vector)), _map(std::move(other._map)) {
    // The list or map pointer is now null, so the source must stop claiming that type.
    other._type = Type::None;
}

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // The copy is finished before anything here changes. A copy that throws leaves this value
        // intact, and other may lie inside this value's own list or map.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        _type = other._type;
        _bool = other._bool;
        _int = other._int;
        _double = other._double;
        _string = std::move(other._string);
        _vector = std::move(other._vector);
        _map = std::move(other._map);
        other._type = Type::None;
    }
    return *this;
}

Value::~Value() = default;

void Value::copyFrom(const Value& other) {
    _type = other._type;
    _bool = other._bool;
    _int = other._int;
    _double = other._double;
    _string = other._string;
    // Copies each element through Value's copy constructor, which comes back here for nested lists
    // and maps.
    _vector = other._vector ? std::make_unique<ValueVector>(*other._vector) : nullptr;
    _map = other._map ? std::make_unique<ValueMap>(*other._map) : nullptr;
}

bool Value::asBool() const {
    switch (_type) {
    case Type::Boolean:
        return _bool;
    case Type::Integer:
        return _int != 0;
    case Type::Double:
        return _double != 0;
    case Type::String:
        // Other text counts by its number: "1" is true, while "0" and "TRUE" are false.
        if (_string == "true" || _string == "yes")
            return true;
        return parseDouble(_string) != 0;
    default:
        return false;
    }
}

// Everything but an integer goes through asDouble(), so the text "3.7" gives 3.
int Value::asInt() const {
    return _type == Type::Integer ? _int : clampToInt(asDouble());
}

float Value::asFloat() const {
    return static_cast<float>(asDouble());
}

double Value::asDouble() const {
    switch (_type) {
    case Type::Boolean:
        return _bool ? 1 : 0;
    case Type::Integer:
        return _int;
    case Type::Double:
        return _double;
    case Type::String:
        return parseDouble(_string);
    default:
        return 0;
    }
}

std::string Value::asString() const {
    switch (_type) {
    case Type::Boolean:
        return _bool ? "true" : "false";
    case Type::Integer:
        return std::to_string(_int);
    case Type::Double: {
        return shortestDecimal(_double);
    }
    case Type::String:
        return _string;
    default:
        return {};
    }
}

// The reference points into this value and lasts only until the value is changed or destroyed.
const ValueVector& Value::asValueVector() const {
    return _vector ? *_vector : kEmptyVector;
}

const ValueMap& Value::asValueMap() const {
    return _map ? *_map : kEmptyMap;
}

// Nothing is converted: Value(1) and Value(1.0) differ. Lists and maps compare their elements
// through this same operator.
bool Value::operator==(const Value& other) const {
    if (_type != other._type)
        return false;
    switch (_type) {
    case Type::None:
        return true;
    case Type::Boolean:
        return _bool == other._bool;
    case Type::Integer:
        return _int == other._int;
    case Type::Double:
        return _double == other._double;
    case Type::String:
        return _string == other._string;
    case Type::Vector:
        return asValueVector() == other.asValueVector();
    case Type::Map:
        return asValueMap() == other.asValueMap();
    }
    return false;
}

} // namespace engine
