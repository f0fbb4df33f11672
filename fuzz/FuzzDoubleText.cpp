// Doubles as export text, checked against a plain reference: the exact decimal expansion (glibc prints
// every digit) rounded to 15 significant digits, ties away from zero, trailing zeros dropped; plain notation
// for 1e-5 <= |rounded| < 1e15, else mantissa "E" exponent.
#include "FuzzTarget.h"
#include "platform/rtl/ValueText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Decimal {
    std::string digits; // significant digits, no leading or trailing zeros
    int exponent = 0;   // of the first digit: value = 0.d1d2... * 10^(exponent + 1)
    bool operator==(const Decimal&) const = default;
};

Decimal Reference(double value) {
    static char buffer[1200];
    std::snprintf(buffer, sizeof buffer, "%.767e", std::fabs(value));
    const char* e = std::strchr(buffer, 'e');
    std::string digits(buffer, 1); // d.ddd...e±x: the first digit, then the ones after the point
    digits.append(buffer + 2, static_cast<size_t>(e - (buffer + 2)));
    int exponent = std::atoi(e + 1);
    const bool up = digits[15] >= '5'; // a 5 or more in the 16th digit: ties go away from zero
    digits.resize(15);
    if (up) {
        int i = 14;
        while (i >= 0 && digits[static_cast<size_t>(i)] == '9')
            digits[static_cast<size_t>(i--)] = '0';
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        } else {
            ++digits[static_cast<size_t>(i)];
        }
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return {digits, exponent};
}

// The digits and exponent of an exported text ("-12,5", "0,00001", "1,5E-7", "1E20"); false when the text
// is not of that shape.
bool Parse(const std::string& text, Decimal& out, bool& scientific) {
    std::string body = text[0] == '-' ? text.substr(1) : text;
    const size_t ePos = body.find('E');
    scientific = ePos != std::string::npos;
    int exponent = 0;
    if (scientific) {
        const std::string power = body.substr(ePos + 1);
        if (power.empty() || power[0] == '+' || (power[0] == '0') || (power[0] == '-' && power.size() < 2))
            return false;
        exponent = std::atoi(power.c_str());
        body.resize(ePos);
    }
    const size_t comma = body.find(',');
    const std::string whole = comma == std::string::npos ? body : body.substr(0, comma);
    const std::string fraction = comma == std::string::npos ? std::string() : body.substr(comma + 1);
    if (whole.empty() || (comma != std::string::npos && (fraction.empty() || fraction.back() == '0')))
        return false;
    std::string digits = whole;
    digits += fraction;
    if (digits.find_first_not_of("0123456789") != std::string::npos) return false;
    exponent += static_cast<int>(whole.size()) - 1;
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return false;
    exponent -= static_cast<int>(first);
    digits.erase(0, first);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    out = {digits, exponent};
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < sizeof(double)) return 0;
    double value;
    std::memcpy(&value, data, sizeof value);
    qrt::TFormatSettings german;
    german.DecimalSeparator = u',';
    std::string text;
    if (!qrt::AppendFloatText(value, text, german)) FuzzFailure("number text is not ASCII");
    if (std::isnan(value)) {
        if (text != "NAN") FuzzFailure("NaN");
        return 0;
    }
    if (std::isinf(value)) {
        if (text != (value > 0 ? "INF" : "-INF")) FuzzFailure("infinity");
        return 0;
    }
    if (value == 0) {
        if (text != "0") FuzzFailure("zero");
        return 0;
    }
    if ((text[0] == '-') != (value < 0)) FuzzFailure("sign");
    Decimal parsed;
    bool scientific = false;
    if (!Parse(text, parsed, scientific)) FuzzFailure("text is not a number of the export's shape");
    const Decimal expected = Reference(value);
    if (!(parsed == expected)) {
        std::fprintf(stderr, "value %.17g: text %s, expected digits %s exponent %d\n", value, text.c_str(),
                     expected.digits.c_str(), expected.exponent);
        FuzzFailure("digits differ from the value rounded to 15 digits");
    }
    if (scientific != (expected.exponent < -5 || expected.exponent >= 15)) FuzzFailure("notation");
    return 0;
}
