// Accessors of Value that need a shared empty instance.
#include "xbase/value.h"

namespace xbase {

namespace {
// These live for the whole program, so the reference-returning accessors have something to return
// when the type does not match.
const std::string kEmptyText;
const Number kZero;
const Array kEmptyArray;
const std::shared_ptr<Callable> kNoCallable;
}  // namespace

const std::string& Value::asText() const { return isText() ? std::get<1>(v_) : kEmptyText; }

const Number& Value::numberInfo() const { return isNumber() ? std::get<2>(v_) : kZero; }

const Array& Value::asArray() const { return isArray() ? *std::get<5>(v_) : kEmptyArray; }

Array& Value::mutableArray()
{
    // Any other kind is replaced by a new empty array. Copies of a Value share one array through
    // the shared_ptr, so a change made here shows in each of them.
    if (!isArray()) v_.emplace<5>(std::make_shared<Array>());
    return *std::get<5>(v_);
}

std::string& Value::mutableText()
{
    if (!isText()) v_.emplace<1>();
    return std::get<1>(v_);
}

const std::shared_ptr<Callable>& Value::asCallable() const { return isCallable() ? std::get<6>(v_) : kNoCallable; }

char Value::typeLetter() const
{
    // The order follows the variant alternatives and Type, indexed by v_.index().
    static constexpr char kLetters[] = {'U', 'C', 'N', 'D', 'L', 'A', 'B'};
    return kLetters[v_.index()];
}

bool operator==(const Value& a, const Value& b)
{
    if (a.type() != b.type()) return false;
    switch (a.type()) {
    case Type::Nil: return true;
    case Type::Text: return a.asText() == b.asText();
    // Only the double is compared; width and decimals are ignored.
    case Type::Number: return a.asNumber() == b.asNumber();
    case Type::Date: return a.asDate() == b.asDate();
    case Type::Logical: return a.asLogical() == b.asLogical();
    case Type::Array: {
        // Arrays are compared element by element, recursively, not by pointer.
        const Array& x = a.asArray();
        const Array& y = b.asArray();
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!(x[i] == y[i])) return false;
        return true;
    }
    // Callables are equal only when they are the same object.
    case Type::Callable: return a.asCallable() == b.asCallable();
    }
    return false;
}

}  // namespace xbase
