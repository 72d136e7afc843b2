#include "platform/core/std_compat.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#ifndef __EMSCRIPTEN__
#include <charconv>
#endif

namespace mj {

std::string ShortestTextPortable(float value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // The fewest significant digits that read back as the same float.
    char sci[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, double(value));
        if (std::strtof(sci, nullptr) == value) break;
    }
    // sci is [-]d[.ddd]e(+|-)XX; its digits and exponent give the fixed form.
    std::string_view s(sci);
    std::string sign;
    if (s.front() == '-') {
        sign = "-";
        s.remove_prefix(1);
    }
    const size_t e = s.find('e');
    std::string digits;
    for (char c : s.substr(0, e))
        if (c != '.') digits += c;
    const int exponent = std::atoi(std::string(s.substr(e + 1)).c_str());
    const int count = int(digits.size());
    std::string fixed;
    if (exponent >= count - 1) {
        // A whole number is written as its exact value, as to_chars does,
        // not as the shortest digits padded with zeros.
        char whole[64];
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(double(value)));
        fixed = whole;
    } else if (exponent >= 0)
        fixed = digits.substr(0, size_t(exponent + 1)) + '.' + digits.substr(size_t(exponent + 1));
    else
        fixed = "0." + std::string(size_t(-exponent - 1), '0') + digits;
    return sign + (fixed.size() <= s.size() ? fixed : std::string(s));
}

std::optional<float> ParseFloatPortable(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const char first = text.front();
    if (first == '+' || std::isspace(static_cast<unsigned char>(first))) return std::nullopt;
    if (text.find_first_of("xX") != std::string_view::npos) return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    // Out of range as from_chars has it: too large, or too small for even a
    // subnormal float.
    if (errno == ERANGE && (std::isinf(v) || v == 0.0f)) return std::nullopt;
    return v;
}

#ifdef __EMSCRIPTEN__

std::string ShortestText(float value) {
    return ShortestTextPortable(value);
}

std::optional<float> ParseFloat(std::string_view text) {
    return ParseFloatPortable(text);
}

#else

std::string ShortestText(float value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : ShortestTextPortable(value);
}

std::optional<float> ParseFloat(std::string_view text) {
    float v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

#endif

}  // namespace mj
