// The hash of a GUID, for unordered containers keyed by one. Apart from
// ComBase.h because <functional> costs every file that includes it.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>

#include "COM/ComBase.h"

namespace std {
template <>
struct hash<GUID> {
  size_t operator()(const GUID& g) const noexcept {
    uint64_t p[2];
    std::memcpy(p, &g, sizeof(p));
    return static_cast<size_t>(p[0] * 0x9E3779B97F4A7C15ull ^ p[1]);
  }
};
}  // namespace std
