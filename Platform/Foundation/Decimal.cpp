/*
 * Holds decimal numbers as a 128-bit integer mantissa, a power of ten and a sign, so that written
 * digits survive unchanged. Integers, floats, text and rounded results are all built through
 * fromParts, which calls normalise to bring them into range and into one form per value. The
 * field-by-field equality in the header and the zero checks in compare depend on that form.
 * Not-a-number is a separate flag that the conversions and compare test before they look at the
 * other fields.
 */
#include "Foundation/Decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Foundation {

namespace {

using Mantissa = Decimal::Mantissa;

// The exponent may be at most 38: 10^38 still fits in 128 bits, whose limit is about 3.4 * 10^38,
// while 10^39 does not. The callers keep to this.
Mantissa powerOfTen(int exponent)
{
    Mantissa result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

const Mantissa largestMantissa = powerOfTen(Decimal::maximumDigits) - 1;

// Zero counts as one digit.
int digitCount(Mantissa value)
{
    int count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

std::string mantissaDigits(Mantissa value)
{
    std::string digits;
    do {
        digits.push_back(char('0' + int(value % 10)));
        value /= 10;
    } while (value != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

// Drops `count` low digits, rounding the dropped part half away from zero.
Mantissa dropDigits(Mantissa value, int count)
{
    if (count <= 0)
        return value;
    // A 128-bit value is below 3.5 * 10^38, so dropping 39 digits or more leaves less than half a
    // unit, which rounds to 0.
    if (count > Decimal::maximumDigits)
        return 0;
    const Mantissa divisor = powerOfTen(count);
    const Mantissa quotient = value / divisor;
    const Mantissa remainder = value % divisor;
    // Dropping one digit of 125 gives quotient 12 and remainder 5; 5 is at least 10 - 5, so the
    // result is 13.
    return remainder >= divisor - remainder ? quotient + 1 : quotient;
}

} // namespace

Decimal Decimal::fromInteger(std::int64_t value)
{
    const bool negative = value < 0;
    // The smallest 64-bit integer has no positive counterpart, so one is added before negating and
    // again afterwards: -5 becomes -4, then 4, then 5.
    const Mantissa magnitude = negative ? Mantissa(-(value + 1)) + 1 : Mantissa(value);
    return fromParts(magnitude, 0, negative);
}

Decimal Decimal::fromParts(Mantissa mantissa, int exponent, bool negative)
{
    Decimal decimal;
    decimal.m_mantissa = mantissa;
    decimal.m_exponent = exponent;
    decimal.m_negative = negative;
    decimal.normalise();
    return decimal;
}

Decimal Decimal::notANumber()
{
    Decimal decimal;
    decimal.m_notANumber = true;
    return decimal;
}

Decimal Decimal::fromFloat(float value)
{
    if (!std::isfinite(value))
        return notANumber();
    char buffer[32];
    // Without a precision, to_chars writes the fewest digits that give back the same float, as in
    // 1.13e+00. Even a long one such as -1.17549435e-38 takes 15 characters, well within the
    // buffer.
    const auto written
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return fromText(std::string_view(buffer, std::size_t(written.ptr - buffer)))
        .value_or(notANumber());
}

std::optional<Decimal> Decimal::fromText(std::string_view text)
{
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    Mantissa mantissa = 0;
    int significantDigits = 0;
    long exponent = 0;
    bool sawDigit = false;
    bool roundUp = false;
    bool droppedDigit = false;
    auto takeDigit = [&](char c, bool afterPoint) {
        sawDigit = true;
        const int digit = c - '0';
        // Leading zeros use up none of the 38 digits, but after the point they still move the
        // exponent. For 0.045 the zero after the point and the digits 4 and 5 each lower it by
        // one, giving 45 and -3.
        if (significantDigits == 0 && digit == 0) {
            if (afterPoint)
                --exponent;
            return;
        }
        if (significantDigits < maximumDigits) {
            mantissa = mantissa * 10 + Mantissa(digit);
            ++significantDigits;
            if (afterPoint)
                --exponent;
        } else {
            // Only the first digit past the 38th decides the rounding. Further ones are dropped,
            // though those before the point still raise the exponent to keep the number's size.
            if (!droppedDigit)
                roundUp = digit >= 5;
            droppedDigit = true;
            if (!afterPoint)
                ++exponent;
        }
    };
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        takeDigit(text[at++], false);
    if (at < text.size() && text[at] == '.') {
        ++at;
        bool fractionDigit = false;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            takeDigit(text[at++], true);
            fractionDigit = true;
        }
        if (!fractionDigit)
            return std::nullopt;
    }
    if (!sawDigit)
        return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negativeExponent = false;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
            negativeExponent = text[at] == '-';
            ++at;
        }
        long written = 0;
        bool exponentDigit = false;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // The cap keeps a long run of exponent digits from overflowing.
            written = std::min(written * 10 + (text[at++] - '0'), 100000L);
            exponentDigit = true;
        }
        if (!exponentDigit)
            return std::nullopt;
        exponent += negativeExponent ? -written : written;
    }
    if (at != text.size())
        return std::nullopt;
    if (roundUp)
        ++mantissa;
    // Rounding up 38 nines gives 10^38, which has 39 digits; one is dropped again and the exponent
    // makes up for it.
    if (mantissa > largestMantissa) {
        mantissa = dropDigits(mantissa, 1);
        ++exponent;
    }
    // The clamp makes the exponent fit an int and leaves normalise room to add to it and subtract
    // from it.
    return fromParts(mantissa, int(std::clamp(exponent, -200000L, 200000L)), negative);
}

// The order matters: surplus digits go first, then exponents below the minimum are raised, and
// only then is zero tested, since either step may round. Trailing zeros move into the exponent
// last. They return only when the exponent is above the maximum: 5 with exponent 130 is stored as
// 5000 with exponent 127.
void Decimal::normalise()
{
    if (m_notANumber)
        return;
    if (m_mantissa > largestMantissa) {
        const int excess = digitCount(m_mantissa) - maximumDigits;
        m_mantissa = dropDigits(m_mantissa, excess);
        m_exponent += excess;
    }
    if (m_exponent < minimumExponent) {
        // Numbers too small for the range lose digits instead of failing: 15 with exponent -129
        // becomes 2 with exponent -128, and still smaller ones become 0.
        m_mantissa = dropDigits(m_mantissa, minimumExponent - m_exponent);
        m_exponent = minimumExponent;
    }
    // Zero has to leave here, because the loops below would divide it by ten forever. Clearing the
    // sign and exponent makes -0 and 0.00 equal to plain zero.
    if (m_mantissa == 0) {
        m_exponent = 0;
        m_negative = false;
        return;
    }
    // Most mantissas fit 64 bits, whose division is far cheaper than the 128-bit one.
    if (m_mantissa <= std::numeric_limits<std::uint64_t>::max()) {
        auto narrow = std::uint64_t(m_mantissa);
        for (; narrow % 10 == 0; narrow /= 10)
            ++m_exponent;
        m_mantissa = narrow;
    }
    while (m_mantissa % 10 == 0) {
        m_mantissa /= 10;
        ++m_exponent;
    }
    // Large exponents move into the mantissa while it has room, as long as it keeps 38 digits.
    while (m_exponent > maximumExponent && m_mantissa * 10 <= largestMantissa) {
        m_mantissa *= 10;
        --m_exponent;
    }
    // A number that is still too large becomes not-a-number and loses its sign.
    if (m_exponent > maximumExponent)
        *this = notANumber();
}

double Decimal::doubleValue() const
{
    if (m_notANumber)
        return std::numeric_limits<double>::quiet_NaN();
    constexpr Mantissa exactLimit = Mantissa(1) << 53;
    static constexpr double exactPowers[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
        1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };
    double magnitude;
    if (m_mantissa < exactLimit && m_exponent >= -22 && m_exponent <= 22) {
        // Both operands are exact doubles, so one correctly rounded operation gives the answer.
        const double mantissa = double(std::uint64_t(m_mantissa));
        // Negative exponents divide, because 0.01 is not an exact double while 100 is: 113 with
        // exponent -2 is 113 / 100.
        magnitude = m_exponent >= 0 ? mantissa * exactPowers[m_exponent]
                                    : mantissa / exactPowers[-m_exponent];
    } else {
        // The text has no decimal point, so the point character of the current locale cannot
        // change what strtod reads.
        const std::string written = mantissaDigits(m_mantissa) + "e" + std::to_string(m_exponent);
        magnitude = std::strtod(written.c_str(), nullptr);
    }
    return m_negative ? -magnitude : magnitude;
}

std::int64_t Decimal::integerValue() const
{
    if (m_notANumber)
        return 0;
    Mantissa magnitude = m_mantissa;
    if (m_exponent < 0) {
        // The mantissa has at most 38 digits, so shifting out more leaves 0; the test also keeps
        // powerOfTen within its limit.
        magnitude = -m_exponent > maximumDigits ? 0 : magnitude / powerOfTen(-m_exponent);
    } else {
        // Stopping above 2^64 loses nothing, as the result is clamped anyway, and it keeps the
        // product within 128 bits.
        for (int i = 0; i < m_exponent && magnitude <= Mantissa(1) << 64; ++i)
            magnitude *= 10;
    }
    constexpr Mantissa largestPositive = Mantissa(std::numeric_limits<std::int64_t>::max());
    // A magnitude of exactly 2^63 also takes the minimum here, which is its true value.
    if (m_negative)
        return magnitude > largestPositive ? std::numeric_limits<std::int64_t>::min()
                                           : -std::int64_t(magnitude);
    return magnitude > largestPositive ? std::numeric_limits<std::int64_t>::max()
                                       : std::int64_t(magnitude);
}

Decimal Decimal::rounded(int scale) const
{
    if (m_notANumber || -m_exponent <= scale)
        return *this;
    // For 1.005 and scale 2 one digit is dropped: 1005 becomes 101 with exponent -2, or 1.01. A
    // negative scale rounds before the point: 150 at scale -2 gives 200.
    const int dropped = -m_exponent - scale;
    return fromParts(dropDigits(m_mantissa, dropped), -scale, m_negative);
}

std::string Decimal::text() const
{
    if (m_notANumber)
        return "NaN";
    const std::string digits = mantissaDigits(m_mantissa);
    std::string result = m_negative ? "-" : "";
    if (m_exponent >= 0) {
        result += digits;
        result.append(std::size_t(m_mantissa == 0 ? 0 : m_exponent), '0');
    } else {
        const std::size_t fractionDigits = std::size_t(-m_exponent);
        // With 25 and exponent -1 the point falls inside the digits, giving 2.5. With 45 and
        // exponent -3 there are too few digits, so one zero is put in front: 0.045.
        if (digits.size() > fractionDigits) {
            const std::size_t integerDigits = digits.size() - fractionDigits;
            result.append(digits, 0, integerDigits);
            result += '.';
            result.append(digits, integerDigits);
        } else {
            result += "0.";
            result.append(fractionDigits - digits.size(), '0');
            result += digits;
        }
    }
    return result;
}

int Decimal::compare(const Decimal& other) const
{
    if (m_notANumber || other.m_notANumber)
        return int(other.m_notANumber) - int(m_notANumber);
    if (m_negative != other.m_negative)
        return m_negative ? -1 : 1;
    const int sign = m_negative ? -1 : 1;
    // Zero is settled before sizes are compared: its single digit and exponent 0 would give it
    // size 1, above the -1 of 0.045.
    if (m_mantissa == 0 || other.m_mantissa == 0)
        return sign * ((m_mantissa != 0) - (other.m_mantissa != 0));
    // Digit count plus exponent tells where the leading digit stands: 2.5 gives 2 - 1 = 1 and
    // 0.045 gives 2 - 3 = -1, so the larger sum is the larger magnitude. For negative numbers the
    // sign turns the result round.
    const int magnitude = digitCount(m_mantissa) + m_exponent;
    const int otherMagnitude = digitCount(other.m_mantissa) + other.m_exponent;
    if (magnitude != otherMagnitude)
        return magnitude < otherMagnitude ? -sign : sign;
    // Same order of magnitude: align both mantissas to 38 digits and compare them.
    auto aligned = [](Mantissa value) {
        while (value * 10 <= largestMantissa)
            value *= 10;
        return value;
    };
    const Mantissa left = aligned(m_mantissa);
    const Mantissa right = aligned(other.m_mantissa);
    if (left == right)
        return 0;
    return left < right ? -sign : sign;
}

} // namespace Foundation
