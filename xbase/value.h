// The value every field, edit buffer, grid cell and expression result holds: nothing, text
// (Windows-1252 bytes), number with display width and decimals, date (Julian day number, 0 is
// the empty date), logical, array or callable. Memo values are text.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace xbase {

class Value;
using Array = std::vector<Value>;

// A stored function object: key expressions, column readers, actions, value accessors.
class Callable {
public:
    virtual ~Callable() = default;
    virtual Value call(std::span<const Value> args) = 0;
};

enum class Type : std::uint8_t { Nil, Text, Number, Date, Logical, Array, Callable };

// A number keeps the width and decimals it is displayed with; width 0 means "the default width"
// (10 integer digits, or 20 for values of 10 000 000 000 and more).
struct Number {
    double value = 0;
    std::int16_t width = 0;
    std::int16_t decimals = 0;
};

struct Date {
    std::int32_t day = 0;  // Julian day number; 0 is the empty date
};

class Value {
public:
    Value() = default;
    static Value text(std::string s) { return Value(Storage(std::in_place_index<1>, std::move(s))); }
    static Value number(double v, int width = 0, int decimals = 0)
    {
        return Value(Storage(std::in_place_index<2>,
                             Number{v, static_cast<std::int16_t>(width), static_cast<std::int16_t>(decimals)}));
    }
    static Value date(std::int32_t day) { return Value(Storage(std::in_place_index<3>, Date{day})); }
    static Value logical(bool b) { return Value(Storage(std::in_place_index<4>, b)); }
    static Value array(Array a)
    {
        return Value(Storage(std::in_place_index<5>, std::make_shared<Array>(std::move(a))));
    }
    static Value callable(std::shared_ptr<Callable> c) { return Value(Storage(std::in_place_index<6>, std::move(c))); }

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNil() const { return type() == Type::Nil; }
    bool isText() const { return type() == Type::Text; }
    bool isNumber() const { return type() == Type::Number; }
    bool isDate() const { return type() == Type::Date; }
    bool isLogical() const { return type() == Type::Logical; }
    bool isArray() const { return type() == Type::Array; }
    bool isCallable() const { return type() == Type::Callable; }

    // Accessors: the caller checks the type first; a wrong type gives the empty value of the kind.
    const std::string& asText() const;
    double asNumber() const { return isNumber() ? std::get<2>(v_).value : 0.0; }
    const Number& numberInfo() const;
    std::int32_t asDate() const { return isDate() ? std::get<3>(v_).day : 0; }
    bool asLogical() const { return isLogical() && std::get<4>(v_); }
    const Array& asArray() const;
    Array& mutableArray();
    // The text to change in place (a value of another kind becomes the empty text first).
    std::string& mutableText();
    const std::shared_ptr<Callable>& asCallable() const;

    // The one-letter type of VALTYPE(): "U", "C", "N", "D", "L", "A", "B".
    char typeLetter() const;

    // Exact equality of kind and content (texts byte for byte); used by tests and caches.
    friend bool operator==(const Value& a, const Value& b);

private:
    using Storage = std::variant<std::monostate, std::string, Number, Date, bool, std::shared_ptr<Array>,
                                 std::shared_ptr<Callable>>;
    explicit Value(Storage s) : v_(std::move(s)) {}
    Storage v_;
};

}  // namespace xbase
