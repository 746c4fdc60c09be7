// Whether the build runs under AddressSanitizer, which slows everything about
// twentyfold: the tests that draw many operands draw fewer there.
#pragma once

namespace kelvara {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace kelvara
