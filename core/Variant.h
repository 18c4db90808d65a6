#pragma once
#include <QString>
#include <cstdint>
#include <memory>
#include <variant>

class Dictionary;

// Base of the objects that a keyed dictionary can hold by reference.
class clsObject {
public:
    virtual ~clsObject() = default;
};

// The small variant value of the keyed dictionary and the settings tree. Dictionaries and objects are
// held by reference, as the run time's objects are; everything else by value.
class Variant {
public:
    enum class Type { Empty, Boolean, Byte, Integer, Long, Single, Double, Text, Dictionary, Object };

    Variant() = default;
    Variant(bool v) : value_(v) {}
    Variant(uint8_t v) : value_(v) {}
    Variant(int16_t v) : value_(v) {}
    Variant(int32_t v) : value_(v) {}
    Variant(float v) : value_(v) {}
    Variant(double v) : value_(v) {}
    Variant(const QString& v) : value_(v) {}
    Variant(const char* v) : value_(QString::fromUtf8(v)) {}
    Variant(std::shared_ptr<Dictionary> v) : value_(std::move(v)) {}
    Variant(std::shared_ptr<clsObject> v) : value_(std::move(v)) {}
    template <class T, class = std::enable_if_t<std::is_base_of_v<clsObject, T>>>
    Variant(std::shared_ptr<T> v) : value_(std::static_pointer_cast<clsObject>(std::move(v))) {}

    Type type() const { return static_cast<Type>(value_.index()); }
    bool isEmpty() const { return type() == Type::Empty; }
    bool isNumber() const;
    bool isDictionary() const { return type() == Type::Dictionary; }

    // The stored dictionary or object; null for other values.
    std::shared_ptr<Dictionary> dictionary() const;
    std::shared_ptr<clsObject> object() const;
    template <class T> std::shared_ptr<T> objectAs() const { return std::dynamic_pointer_cast<T>(object()); }

    // Conversions with the run time's rules (see modConvert): empty reads as 0, false or "".
    int32_t toLong() const;
    int16_t toInteger() const;
    float toSingle() const;
    double toDouble() const;
    bool toBool() const;
    QString toText() const;

    bool operator==(const Variant& other) const { return value_ == other.value_; }

private:
    std::variant<std::monostate, bool, uint8_t, int16_t, int32_t, float, double, QString,
                 std::shared_ptr<Dictionary>, std::shared_ptr<clsObject>>
        value_;
};
