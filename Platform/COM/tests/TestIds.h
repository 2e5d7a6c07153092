// Ids for the tests, derived from names so that none is spelled by hand.
#pragma once

#include "COM/ComBase.h"

constexpr GUID hTestGuid(const char* ipName) {
  uint64_t nHigh = 0xcbf29ce484222325ull;
  uint64_t nLow = 0x84222325cbf29ce4ull;
  for (const char* p = ipName; *p != '\0'; ++p) {
    nHigh = (nHigh ^ static_cast<unsigned char>(*p)) * 0x100000001b3ull;
    nLow = (nLow ^ static_cast<unsigned char>(*p)) * 0x100000001b3ull + nHigh;
  }
  GUID g{};
  g.Data1 = static_cast<uint32_t>(nHigh >> 32);
  g.Data2 = static_cast<uint16_t>(nHigh >> 16);
  g.Data3 = static_cast<uint16_t>((nHigh & 0x0FFF) | 0x5000);
  for (int i = 0; i < 8; ++i) g.Data4[i] = static_cast<uint8_t>(nLow >> (8 * i));
  g.Data4[0] = static_cast<uint8_t>((g.Data4[0] & 0x3F) | 0x80);
  return g;
}
