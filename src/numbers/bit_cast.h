// BitCast<To>(from): the bits of `from` read as a To, in a constant expression
// too. It is std::bit_cast where the C++ library has it; a library that
// otherwise builds this program may not (the libc++ of emscripten 3.1.6, for
// one), and there the compiler's builtin does the same.
#pragma once

#include <type_traits>
#include <version>

#ifdef __cpp_lib_bit_cast
#include <bit>
#endif

namespace kelvara {

template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "BitCast needs types of one size");
  static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>,
                "BitCast needs trivially copyable types");
#ifdef __cpp_lib_bit_cast
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}

}  // namespace kelvara
