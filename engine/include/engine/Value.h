#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

// A small variant for data read from files (property lists): nothing, a bool, an int, a double, a text,
// a list or a map. The as...() readers convert between the scalar kinds and never fail: a value that
// cannot be read as the asked kind gives that kind's empty value (false, 0, "", an empty list or map).
class Value {
public:
    enum class Type { None, Boolean, Integer, Double, String, Vector, Map };

    Value() = default;
    explicit Value(bool value);
    explicit Value(int value);
    explicit Value(float value);
    explicit Value(double value);
    explicit Value(const char* value);
    explicit Value(std::string value);
    explicit Value(ValueVector value);
    explicit Value(ValueMap value);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::None; }

    bool asBool() const;
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    std::string asString() const;
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

private:
    void copyFrom(const Value& other);

    Type _type = Type::None;
    bool _bool = false;
    int _int = 0;
    double _double = 0;
    std::string _string;
    // Held by pointer because a container of an incomplete Value is not portable.
    std::unique_ptr<ValueVector> _vector;
    std::unique_ptr<ValueMap> _map;
};

} // namespace engine
