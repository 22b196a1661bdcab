#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Foundation {

// An exact decimal number: up to 38 significant digits times a power of ten between 10^-128 and
// 10^127, as the daemon's fractional numbers need to keep their written digits. Values are kept
// normalised (no trailing zeros in the mantissa), so equal numbers have equal fields.
class Decimal final {
public:
    using Mantissa = unsigned __int128;
    static constexpr int maximumDigits = 38;
    static constexpr int minimumExponent = -128;
    static constexpr int maximumExponent = 127;

    Decimal() = default; // zero
    static Decimal fromInteger(std::int64_t value);
    static Decimal fromParts(Mantissa mantissa, int exponent, bool negative);
    static Decimal notANumber();
    // The decimal of fewest digits that reads back as the same single-precision number (1.13f
    // gives 1.13, not the 1.1299999952316284 of its double); not-a-number for NaN and infinities.
    static Decimal fromFloat(float value);
    // Reads a decimal number written as JSON writes it (sign, digits, fraction, exponent), the
    // whole text and nothing else; gives nothing for any other text.
    static std::optional<Decimal> fromText(std::string_view text);

    bool isNotANumber() const { return m_notANumber; }
    bool isNegative() const { return m_negative; }
    Mantissa mantissa() const { return m_mantissa; }
    int exponent() const { return m_exponent; }

    double doubleValue() const;
    // Truncated toward zero, clamped to the 64-bit range; 0 for not-a-number.
    std::int64_t integerValue() const;
    // Rounded to `scale` digits after the point, halves away from zero; never fails.
    Decimal rounded(int scale) const;
    // Plain notation without trailing zeros: "2.5", "2", "0.045", "-1.01"; "NaN".
    std::string text() const;

    bool operator==(const Decimal&) const = default;
    // Orders numbers by value; not-a-number sorts before everything.
    int compare(const Decimal& other) const;

private:
    void normalise();

    Mantissa m_mantissa = 0;
    int m_exponent = 0;
    bool m_negative = false;
    bool m_notANumber = false;
};

} // namespace Foundation
