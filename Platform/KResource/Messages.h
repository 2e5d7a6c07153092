// The built-in message catalog, compiled in from Messages.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace KResource {

struct BuiltInMessage {
  uint32_t mID;
  uint16_t mLanguage;
  const char* mpText;
};

extern const BuiltInMessage kBuiltInMessages[];
extern const size_t kBuiltInMessageCount;

}  // namespace KResource
