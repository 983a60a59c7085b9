#pragma once

// What the C++ library of Debian's emscripten (libc++ of LLVM 14) lacks of
// C++20 and the core uses, made from the compiler's builtins and the C
// library. Included before every source of the page's build
// (web/CMakeLists.txt); each piece only where the library lacks it.
#include <bit>
#include <charconv>
#include <compare>
#include <cstdlib>
#include <string>
#include <tuple>

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, from);
}
#endif

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
// Floating point from_chars, for the plain decimals the core reads (its
// callers check the digits first): the C library's strtod in the "C" locale
// the module runs in, which rounds correctly.
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    const std::string text(first, last);
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    value = parsed;
    return {first + (end - text.c_str()), errc()};
}

// The three-way comparison of tuples, element by element with < (which
// every element type the core compares has).
template <class... T, class... U>
weak_ordering operator<=>(const tuple<T...>& a, const tuple<U...>& b) {
    weak_ordering order = weak_ordering::equivalent;
    [&]<size_t... I>(index_sequence<I...>) {
        ((order == 0 ? (void)(order = get<I>(a) < get<I>(b)   ? weak_ordering::less
                                      : get<I>(b) < get<I>(a) ? weak_ordering::greater
                                                              : weak_ordering::equivalent)
                     : (void)0),
         ...);
    }
    (index_sequence_for<T...>{});
    return order;
}
#endif

}  // namespace std
