// The byte layout of one packed error entry, shared by the packer and the
// unpacker (docs/FORMATS.md, "Error message entries"). Not installed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ZKTEntry {

constexpr uint32_t kMagic = 0x45544B5A;  // the bytes "ZKTE"
constexpr uint16_t kVersion = 1;
constexpr std::size_t kHeaderBytes = 8;          // magic, body length
constexpr std::size_t kMaxBodyBytes = 1u << 20;  // 1 MiB
constexpr std::size_t kMaxRecords = 1024;
constexpr std::size_t kMaxModuleBytes = 255;
constexpr std::size_t kMaxTextBytes = 64 * 1024;  // narrow bytes, or wide characters times 4

enum Tag : uint8_t {
  kBool = 1,
  kInt = 2,
  kLong = 3,
  kUnsignedInt = 4,
  kUnsignedLong = 5,
  kDouble = 6,
  kPointer = 7,
  kWideText = 8,
  kText = 9,
  kGuid = 10,
  kLongLong = 11,
  kUnsignedLongLong = 12,
  kNumberFormat = 13,
};

}  // namespace ZKTEntry
