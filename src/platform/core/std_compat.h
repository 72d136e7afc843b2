#pragma once
// The few C++20 library pieces the browser build's standard library (libc++
// 14) lacks, behind one set of helpers, so no other file asks which library
// it has: floating-point std::to_chars / std::from_chars, std::bit_cast, and
// std::span built from a range. Natively each helper is the standard call;
// the portable forms below are what the browser build runs, and they are
// compiled (and tested against the standard ones) everywhere.
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace mj {

// The shortest text that reads back as the same float, in the form
// std::to_chars(first, last, value) gives: fixed or scientific, whichever is
// shorter, fixed on a tie.
std::string ShortestText(float value);
std::string ShortestTextPortable(float value);

// A float filling the whole of `text` in std::from_chars's general format (no
// leading space or '+', no hex prefix); none when it does not or is out of
// range.
std::optional<float> ParseFloat(std::string_view text);
std::optional<float> ParseFloatPortable(std::string_view text);

// std::bit_cast, for trivially copyable types of one size.
template <class To, class From>
To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From), "BitCast needs types of one size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// A read-only span over [first, last) of a contiguous container.
template <class Iterator>
auto SpanOf(Iterator first, Iterator last) {
    using T = std::remove_cvref_t<decltype(*first)>;
    return std::span<const T>(std::to_address(first), size_t(last - first));
}

// A read-only span over a contiguous container's elements.
template <class Container>
auto SpanOf(const Container& c) {
    return std::span<const typename Container::value_type>(c.data(), c.size());
}

}  // namespace mj
