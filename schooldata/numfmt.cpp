/*
 * Formats doubles and integers through two kinds of pattern: a picture made of '#', '0' and at
 * most one '.', or a printf-style pattern with one %d or %f conversion, an optional width and
 * precision, and literal text around it. A real value is first rounded in decimal from its 15
 * significant digits into a Decimal; an integer is taken exactly. Split then divides the Decimal
 * into integer and fraction digits, and ApplyPicture or ApplyPrintf lays them out. Non-finite
 * values get the blank form of the pattern, and any pattern outside these forms raises
 * invalid_argument.
 */
#include "schooldata/numfmt.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace dorv {
namespace {

// The magnitude of a number as decimal digits: value = digits x 10^-decimals.
struct Decimal {
    bool negative = false;
    std::string digits;  // no leading zeros, "0" for zero
    int decimals = 0;
};

std::string StripLeadingZeros(std::string digits) {
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos) return "0";
    return digits.substr(first);
}

// |value| rounded half away from zero to `decimals` decimals, from its first
// 15 significant digits.
Decimal RoundReal(double value, int decimals) {
    Decimal out;
    out.decimals = decimals;
    char buf[64];
    // With %.14e there is one digit before the point and 14 after, so the mantissa built below
    // always has 15 digits; for example, 2.5 prints as 2.50000000000000e+00 with exponent 0.
    std::snprintf(buf, sizeof buf, "%.14e", value);  // [-]d.dddddddddddddde[+-]x
    std::string_view text(buf);
    if (text.front() == '-') {
        out.negative = true;
        text.remove_prefix(1);
    }
    const auto e = text.find('e');
    std::string mantissa;
    for (char c : text.substr(0, e))
        if (c != '.') mantissa += c;
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());

    // Digits kept: those above 10^-decimals.
    const long keep = static_cast<long>(exponent) + 1 + decimals;
    std::string kept;
    bool roundUp = false;
    // A negative keep means the value is below half a unit of the last decimal, so it is zero with
    // no carry; 0.0009 with 2 decimals gives keep -1.
    if (keep < 0) {
        kept = "0";
    } else if (keep >= static_cast<long>(mantissa.size())) {
        // Decimals past the 15 mantissa digits become zeros: exponent 4 with 12 decimals keeps 17
        // digits, two of them padded.
        kept = mantissa + std::string(static_cast<std::size_t>(keep) - mantissa.size(), '0');
    } else {
        kept = mantissa.substr(0, static_cast<std::size_t>(keep));
        roundUp = mantissa[static_cast<std::size_t>(keep)] >= '5';
        if (kept.empty()) kept = "0";
    }
    if (roundUp) {
        std::size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
        if (i == 0) kept.insert(kept.begin(), '1');
        else ++kept[i - 1];
    }
    out.digits = StripLeadingZeros(std::move(kept));
    // A value that rounds to zero drops its sign, so -0.001 with two decimals prints as 0.00
    // without a minus.
    if (out.digits == "0") out.negative = false;
    return out;
}

Decimal ExactInteger(long long value) {
    Decimal out;
    out.negative = value < 0;
    // Through unsigned so that the most negative value has a magnitude too.
    unsigned long long magnitude =
        out.negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    out.digits = std::to_string(magnitude);
    return out;
}

// Integer and fraction digits of a decimal, the integer part without
// leading zeros ("" for zero).
void Split(const Decimal &d, std::string &integer, std::string &fraction) {
    std::string digits = d.digits;
    const auto dec = static_cast<std::size_t>(d.decimals);
    // Zeros are added in front so that at least one integer digit exists: digits "5" with 2
    // decimals become "005", giving integer "" and fraction "05".
    if (digits.size() <= dec) digits.insert(0, dec + 1 - digits.size(), '0');
    integer = digits.substr(0, digits.size() - dec);
    fraction = digits.substr(digits.size() - dec);
    const auto first = integer.find_first_not_of('0');
    integer = first == std::string::npos ? std::string() : integer.substr(first);
}

[[noreturn]] void BadPattern(std::string_view pattern) {
    throw std::invalid_argument("unsupported number pattern \"" + std::string(pattern) + "\"");
}

// A parsed printf-style pattern.
struct PrintfPattern {
    std::string prefix, suffix;
    int width = 0;
    int precision = -1;   // -1: none given
    char conversion = 0;  // 'd' or 'f'
};

// Literal text with "%%" turned into "%"; a lone '%' is no literal.
std::string Literal(std::string_view pattern, std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            if (i + 1 >= text.size() || text[i + 1] != '%') BadPattern(pattern);
            ++i;
        }
        out += text[i];
    }
    return out;
}

int ReadCount(std::string_view pattern, std::string_view &rest) {
    int n = 0;
    std::size_t i = 0;
    while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') {
        n = n * 10 + (rest[i] - '0');
        // Counts above 1000 are refused while they are read, which also keeps n from overflowing.
        if (n > 1000) BadPattern(pattern);
        ++i;
    }
    rest.remove_prefix(i);
    return n;
}

PrintfPattern ParsePrintf(std::string_view pattern) {
    // The conversion is the first '%' that is not part of "%%".
    std::size_t at = 0;
    for (;;) {
        at = pattern.find('%', at);
        if (at == std::string_view::npos) BadPattern(pattern);
        if (at + 1 < pattern.size() && pattern[at + 1] == '%') {
            at += 2;
            continue;
        }
        break;
    }
    PrintfPattern p;
    p.prefix = Literal(pattern, pattern.substr(0, at));
    std::string_view rest = pattern.substr(at + 1);
    p.width = ReadCount(pattern, rest);
    if (!rest.empty() && rest.front() == '.') {
        rest.remove_prefix(1);
        p.precision = ReadCount(pattern, rest);
    }
    if (rest.empty() || (rest.front() != 'd' && rest.front() != 'f')) BadPattern(pattern);
    p.conversion = rest.front();
    if (p.conversion == 'd' && p.precision >= 0) BadPattern(pattern);
    rest.remove_prefix(1);
    p.suffix = Literal(pattern, rest);
    return p;
}

bool IsPicture(std::string_view pattern) {
    if (pattern.empty()) return false;
    int points = 0;
    for (char c : pattern) {
        if (c == '.') {
            ++points;
        } else if (c != '#' && c != '0') {
            return false;
        }
    }
    return points <= 1;
}

int PictureDecimals(std::string_view pattern) {
    const auto point = pattern.find('.');
    // Every character after the point counts, '#' or '0', so "#0.0#" asks for 2 decimals.
    return point == std::string_view::npos ? 0 : static_cast<int>(pattern.size() - point - 1);
}

std::string ApplyPicture(std::string_view pattern, const Decimal &d) {
    const auto point = pattern.find('.');
    const std::string_view intPart = pattern.substr(0, point);
    const std::string_view fracPart = point == std::string_view::npos ? std::string_view() : pattern.substr(point + 1);
    // Every position from the first '0' before the point is written.
    const std::size_t firstZero = intPart.find('0');
    const std::size_t minInt = firstZero == std::string_view::npos ? 0 : intPart.size() - firstZero;
    const std::size_t lastZero = fracPart.rfind('0');
    // Fraction zeros are trimmed only down to the pattern's last '0': with "0.0#", 1.50 prints as
    // "1.5" and 1.00 as "1.0".
    const std::size_t minFrac = lastZero == std::string_view::npos ? 0 : lastZero + 1;

    std::string integer, fraction;
    Split(d, integer, fraction);
    while (fraction.size() > minFrac && fraction.back() == '0') fraction.pop_back();
    if (integer.size() < minInt) integer.insert(0, minInt - integer.size(), '0');
    // With "#.#" and the value 0 both sides come out empty, so a lone "0" is written.
    if (integer.empty() && fraction.empty()) integer = "0";

    std::string out = d.negative ? "-" : "";
    out += integer;
    if (!fraction.empty()) out += "." + fraction;
    return out;
}

std::string ApplyPrintf(const PrintfPattern &p, const Decimal &d) {
    std::string integer, fraction;
    Split(d, integer, fraction);
    if (integer.empty()) integer = "0";
    std::string number = d.negative ? "-" : "";
    number += integer;
    if (!fraction.empty()) number += "." + fraction;
    // The width counts the sign and point and pads spaces on the left; a longer number is not cut.
    // For example, "%6.2f" with -3.14159 gives " -3.14".
    if (number.size() < static_cast<std::size_t>(p.width))
        number.insert(0, static_cast<std::size_t>(p.width) - number.size(), ' ');
    return p.prefix + number + p.suffix;
}

// Decimals a printf conversion writes: 6 for "%f" as the C library does.
int PrintfDecimals(const PrintfPattern &p) {
    if (p.conversion == 'd') return 0;
    return p.precision < 0 ? 6 : p.precision;
}

}  // namespace

std::string FormatNumber(std::string_view pattern, double value) {
    // NaN and infinities never reach rounding. The blank form still parses a printf pattern, so a
    // bad pattern raises here too.
    if (!std::isfinite(value)) return BlankNumber(pattern);
    if (IsPicture(pattern)) return ApplyPicture(pattern, RoundReal(value, PictureDecimals(pattern)));
    const PrintfPattern p = ParsePrintf(pattern);
    return ApplyPrintf(p, RoundReal(value, PrintfDecimals(p)));
}

std::string FormatInteger(std::string_view pattern, long long value) {
    if (IsPicture(pattern)) {
        // ExactInteger carries no decimals, so a picture that must show fraction digits goes
        // through the real path: 7 with "0.00" gives "7.00".
        if (PictureDecimals(pattern) > 0) return FormatNumber(pattern, static_cast<double>(value));
        return ApplyPicture(pattern, ExactInteger(value));
    }
    const PrintfPattern p = ParsePrintf(pattern);
    // For the same reason, %f sends an integer through the real path: 7 with "%.1f" gives "7.0".
    if (p.conversion == 'f') return FormatNumber(pattern, static_cast<double>(value));
    return ApplyPrintf(p, ExactInteger(value));
}

std::string BlankNumber(std::string_view pattern) {
    if (IsPicture(pattern)) return {};
    const PrintfPattern p = ParsePrintf(pattern);
    // The blank keeps the printf layout, that is the prefix, width spaces and suffix; "Mean %5.1f
    // pts" gives "Mean ", five spaces, then " pts". The blank of a picture is empty.
    return p.prefix + std::string(static_cast<std::size_t>(p.width), ' ') + p.suffix;
}

}  // namespace dorv
