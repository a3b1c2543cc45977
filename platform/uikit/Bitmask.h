// Bit operators for option sets kept as enum classes with the stored numbers.
#pragma once

#include <type_traits>

#define UI_BITMASK_OPERATORS(E)                                                              \
  constexpr E operator|(E a, E b) {                                                          \
    using U = std::underlying_type_t<E>;                                                     \
    return static_cast<E>(static_cast<U>(a) | static_cast<U>(b));                            \
  }                                                                                          \
  constexpr E operator&(E a, E b) {                                                          \
    using U = std::underlying_type_t<E>;                                                     \
    return static_cast<E>(static_cast<U>(a) & static_cast<U>(b));                            \
  }                                                                                          \
  constexpr E operator~(E a) { return static_cast<E>(~static_cast<std::underlying_type_t<E>>(a)); } \
  constexpr E& operator|=(E& a, E b) { return a = a | b; }                                   \
  constexpr E& operator&=(E& a, E b) { return a = a & b; }                                   \
  constexpr bool any(E a) { return static_cast<std::underlying_type_t<E>>(a) != 0; }         \
  constexpr std::underlying_type_t<E> raw(E a) { return static_cast<std::underlying_type_t<E>>(a); }
