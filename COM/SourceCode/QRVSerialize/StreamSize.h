// The size accumulator of the block-stream form: every Size operation adds
// the counts of what its Write writes; the serialization layer turns the
// counts into bytes.
#pragma once

#include <cwchar>

struct StreamSize {
  int mIntegerCount = 0;
  int mDoubleCount = 0;
  int mGUIDCount = 0;
  int mBooleanCount = 0;
  int mBlockCount = 0;
  int mStringCount = 0;
  int mStringLength = 0;  // characters of all strings
  int mByteCount = 0;

  void AccumulateIntegers(int iCount) { mIntegerCount += iCount; }
  void AccumulateDoubles(int iCount) { mDoubleCount += iCount; }
  void AccumulateGUID(int iCount) { mGUIDCount += iCount; }
  void AccumulateBoolean(int iCount) { mBooleanCount += iCount; }
  void AccumulateBlocks(int iCount) { mBlockCount += iCount; }
  void AccumulateBytes(int iCount) { mByteCount += iCount; }
  // A null text still counts as one string, of no characters.
  void AccumulateString(const wchar_t* ipText) {
    ++mStringCount;
    if (ipText != nullptr) mStringLength += static_cast<int>(std::wcslen(ipText));
  }
};
