#include "KBase/Conversions.h"

#include <sys/random.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <unistd.h>

#include "KBase/Message.h"

namespace KBase {
namespace {

constexpr wchar_t kHexDigits[] = L"0123456789ABCDEF";
constexpr wchar_t kReplacement = 0xFFFD;

// Value of a hex digit, or -1.
inline int hHexValue(wchar_t iChar) {
  if (iChar >= L'0' && iChar <= L'9') return iChar - L'0';
  if (iChar >= L'A' && iChar <= L'F') return iChar - L'A' + 10;
  if (iChar >= L'a' && iChar <= L'f') return iChar - L'a' + 10;
  return -1;
}

inline void hAppendHex(String& orText, uint64_t iValue, int iDigits) {
  for (int lShift = (iDigits - 1) * 4; lShift >= 0; lShift -= 4) orText.push_back(kHexDigits[(iValue >> lShift) & 0xF]);
}

// Reads the 32 digits of a GUID from ipText, skipping the dashes that the
// dashed form has at the given positions.
bool hReadGuidDigits(const wchar_t* ipText, bool iDashed, uint8_t (&orNibbles)[32]) {
  int lNibble = 0;
  for (int lPos = 0; lPos < (iDashed ? 36 : 32); ++lPos) {
    if (iDashed && (lPos == 8 || lPos == 13 || lPos == 18 || lPos == 23)) {
      if (ipText[lPos] != L'-') return false;
      continue;
    }
    const int lValue = hHexValue(ipText[lPos]);
    if (lValue < 0) return false;
    orNibbles[lNibble++] = static_cast<uint8_t>(lValue);
  }
  return true;
}

// Reads an optional sign and decimal digits; the magnitude may reach
// iMaxPositive, or iMaxPositive + 1 when negative.
bool hParseDecimal(const wchar_t* ipText, uint64_t iMaxPositive, bool& orNegative, uint64_t& orMagnitude) {
  if (ipText == nullptr) return false;
  orNegative = false;
  if (*ipText == L'+' || *ipText == L'-') {
    orNegative = *ipText == L'-';
    ++ipText;
  }
  if (*ipText == L'\0') return false;
  const uint64_t lLimit = iMaxPositive + (orNegative ? 1 : 0);
  uint64_t lValue = 0;
  for (; *ipText != L'\0'; ++ipText) {
    if (*ipText < L'0' || *ipText > L'9') return false;
    const uint64_t lDigit = static_cast<uint64_t>(*ipText - L'0');
    if (lValue > (lLimit - lDigit) / 10) return false;
    lValue = lValue * 10 + lDigit;
  }
  orMagnitude = lValue;
  return true;
}

inline bool hIsBlank(wchar_t iChar) {
  return iChar == L' ' || iChar == L'\t' || iChar == L'\r' || iChar == L'\n';
}

template <class Integer>
String hToDecimal(Integer iValue) {
  char lDigits[24];
  const std::to_chars_result lResult = std::to_chars(lDigits, lDigits + sizeof(lDigits), iValue);
  return String(lDigits, lResult.ptr);
}

void hFillRandom(void* opBytes, size_t iCount) {
  uint8_t* lpOut = static_cast<uint8_t*>(opBytes);
  while (iCount > 0) {
    const ssize_t lRead = getrandom(lpOut, iCount, 0);
    if (lRead > 0) {
      lpOut += lRead;
      iCount -= static_cast<size_t>(lRead);
    } else if (lRead < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  if (iCount == 0) return;
  // Kernels without getrandom still have the device.
  const int lFile = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  while (lFile >= 0 && iCount > 0) {
    const ssize_t lRead = read(lFile, lpOut, iCount);
    if (lRead > 0) {
      lpOut += lRead;
      iCount -= static_cast<size_t>(lRead);
    } else if (!(lRead < 0 && errno == EINTR)) {
      break;
    }
  }
  if (lFile >= 0) close(lFile);
  if (iCount != 0) throw Message(L"No random bytes available for a new GUID");
}

}  // namespace

String Guid2String(const GUID& irGuid) {
  String lText;
  lText.reserve(32);
  hAppendHex(lText, irGuid.Data1, 8);
  hAppendHex(lText, irGuid.Data2, 4);
  hAppendHex(lText, irGuid.Data3, 4);
  for (uint8_t lByte : irGuid.Data4) hAppendHex(lText, lByte, 2);
  return lText;
}

bool String2Guid(const wchar_t* ipText, GUID& oGuid) {
  oGuid = GUID_NULL;
  if (ipText == nullptr) return false;
  // Never look further than the longest form plus its terminator.
  const size_t lLength = wcsnlen(ipText, 39);
  uint8_t lNibbles[32];
  bool lOk = false;
  if (lLength == 32) {
    lOk = hReadGuidDigits(ipText, false, lNibbles);
  } else if (lLength == 36) {
    lOk = hReadGuidDigits(ipText, true, lNibbles);
  } else if (lLength == 38 && ipText[0] == L'{' && ipText[37] == L'}') {
    lOk = hReadGuidDigits(ipText + 1, true, lNibbles);
  }
  if (!lOk) return false;
  auto lField = [&](int iFirst, int iCount) {
    uint32_t lValue = 0;
    for (int i = 0; i < iCount; ++i) lValue = (lValue << 4) | lNibbles[iFirst + i];
    return lValue;
  };
  oGuid.Data1 = lField(0, 8);
  oGuid.Data2 = static_cast<uint16_t>(lField(8, 4));
  oGuid.Data3 = static_cast<uint16_t>(lField(12, 4));
  for (int i = 0; i < 8; ++i) oGuid.Data4[i] = static_cast<uint8_t>(lField(16 + 2 * i, 2));
  return true;
}

int CompareGUID(const GUID& irLeft, const GUID& irRight) {
  if (irLeft.Data1 != irRight.Data1) return irLeft.Data1 < irRight.Data1 ? -1 : 1;
  if (irLeft.Data2 != irRight.Data2) return irLeft.Data2 < irRight.Data2 ? -1 : 1;
  if (irLeft.Data3 != irRight.Data3) return irLeft.Data3 < irRight.Data3 ? -1 : 1;
  const int lData4 = std::memcmp(irLeft.Data4, irRight.Data4, sizeof(irLeft.Data4));
  return lData4 < 0 ? -1 : (lData4 > 0 ? 1 : 0);
}

void CreateGUID(GUID& oGuid) {
  uint8_t lBytes[16];
  hFillRandom(lBytes, sizeof(lBytes));
  std::memcpy(&oGuid.Data1, lBytes, 4);
  std::memcpy(&oGuid.Data2, lBytes + 4, 2);
  std::memcpy(&oGuid.Data3, lBytes + 6, 2);
  std::memcpy(oGuid.Data4, lBytes + 8, 8);
  oGuid.Data3 = static_cast<uint16_t>((oGuid.Data3 & 0x0FFF) | 0x4000);  // version 4
  oGuid.Data4[0] = static_cast<uint8_t>((oGuid.Data4[0] & 0x3F) | 0x80);  // RFC 4122 variant
}

String ToDecimalWString(int32_t iValue) { return hToDecimal(iValue); }

String ToDecimal64WString(int64_t iValue) { return hToDecimal(iValue); }

String ToHexUpperWString(uint32_t iValue) {
  String lText;
  int lDigits = 1;
  while (lDigits < 8 && (iValue >> (lDigits * 4)) != 0) ++lDigits;
  hAppendHex(lText, iValue, lDigits);
  return lText;
}

bool DecimalToInt(const wchar_t* ipText, int32_t& oValue) {
  oValue = 0;
  bool lNegative = false;
  uint64_t lMagnitude = 0;
  if (!hParseDecimal(ipText, INT32_MAX, lNegative, lMagnitude)) return false;
  oValue = lNegative ? static_cast<int32_t>(-static_cast<int64_t>(lMagnitude)) : static_cast<int32_t>(lMagnitude);
  return true;
}

bool DecimalToInt64(const wchar_t* ipText, int64_t& oValue) {
  oValue = 0;
  bool lNegative = false;
  uint64_t lMagnitude = 0;
  if (!hParseDecimal(ipText, INT64_MAX, lNegative, lMagnitude)) return false;
  // Two's complement negation in unsigned arithmetic also covers INT64_MIN.
  oValue = static_cast<int64_t>(lNegative ? 0 - lMagnitude : lMagnitude);
  return true;
}

bool HexToUnsignedInt(const wchar_t* ipText, bool iAllowPrefix, uint32_t& oValue) {
  oValue = 0;
  if (ipText == nullptr) return false;
  if (iAllowPrefix && ipText[0] == L'0' && (ipText[1] == L'x' || ipText[1] == L'X')) ipText += 2;
  if (*ipText == L'\0') return false;
  uint32_t lValue = 0;
  for (; *ipText != L'\0'; ++ipText) {
    const int lDigit = hHexValue(*ipText);
    if (lDigit < 0 || (lValue >> 28) != 0) return false;
    lValue = (lValue << 4) | static_cast<uint32_t>(lDigit);
  }
  oValue = lValue;
  return true;
}

bool LocaleNeutralStringToDouble(const wchar_t* ipText, double& oValue) {
  oValue = 0;
  if (ipText == nullptr) return false;
  while (hIsBlank(*ipText)) ++ipText;
  const wchar_t* lpEnd = ipText + wcslen(ipText);
  while (lpEnd > ipText && hIsBlank(lpEnd[-1])) --lpEnd;
  const wchar_t* lpNumber = ipText;
  // from_chars takes no '+'; a '-' it reads itself.
  if (lpNumber < lpEnd && *lpNumber == L'+') ++lpNumber;
  const wchar_t* lpDigits = lpNumber < lpEnd && *lpNumber == L'-' && lpNumber == ipText ? lpNumber + 1 : lpNumber;
  // Only a digit or a point may start the number: this keeps out "inf",
  // "nan" and doubled signs such as "+-1".
  if (lpDigits >= lpEnd || !((*lpDigits >= L'0' && *lpDigits <= L'9') || *lpDigits == L'.')) return false;
  std::string lNarrow;
  lNarrow.reserve(static_cast<size_t>(lpEnd - lpNumber));
  for (const wchar_t* lpChar = lpNumber; lpChar < lpEnd; ++lpChar) {
    if (*lpChar <= 0 || *lpChar >= 0x80) return false;
    lNarrow.push_back(static_cast<char>(*lpChar));
  }
  double lValue = 0;
  const std::from_chars_result lResult =
      std::from_chars(lNarrow.data(), lNarrow.data() + lNarrow.size(), lValue, std::chars_format::general);
  if (lResult.ec != std::errc() || lResult.ptr != lNarrow.data() + lNarrow.size()) return false;
  oValue = lValue;
  return true;
}

String UTF8ToWideChar(const char* ipText) {
  if (ipText == nullptr) return String();
  return UTF8ToWideChar(ipText, std::strlen(ipText));
}

String UTF8ToWideChar(const char* ipText, size_t iLength) {
  String lWide;
  if (ipText == nullptr) return lWide;
  lWide.reserve(iLength);
  const uint8_t* lpBytes = reinterpret_cast<const uint8_t*>(ipText);
  size_t lPos = 0;
  while (lPos < iLength) {
    const uint8_t lLead = lpBytes[lPos];
    if (lLead < 0x80) {
      lWide.push_back(static_cast<wchar_t>(lLead));
      ++lPos;
      continue;
    }
    // Continuation count and the range allowed for the second byte; the
    // narrowed ranges exclude overlong forms, surrogates and values above U+10FFFF.
    int lNeed = 0;
    uint8_t lLow = 0x80, lHigh = 0xBF;
    if (lLead >= 0xC2 && lLead <= 0xDF) {
      lNeed = 1;
    } else if (lLead >= 0xE0 && lLead <= 0xEF) {
      lNeed = 2;
      if (lLead == 0xE0) lLow = 0xA0;
      if (lLead == 0xED) lHigh = 0x9F;
    } else if (lLead >= 0xF0 && lLead <= 0xF4) {
      lNeed = 3;
      if (lLead == 0xF0) lLow = 0x90;
      if (lLead == 0xF4) lHigh = 0x8F;
    } else {
      lWide.push_back(kReplacement);
      ++lPos;
      continue;
    }
    uint32_t lCode = lLead & (0x3F >> lNeed);
    size_t lNext = lPos + 1;
    bool lComplete = true;
    for (int i = 0; i < lNeed; ++i, ++lNext) {
      if (lNext >= iLength || lpBytes[lNext] < lLow || lpBytes[lNext] > lHigh) {
        lComplete = false;
        break;
      }
      lCode = (lCode << 6) | (lpBytes[lNext] & 0x3F);
      lLow = 0x80;
      lHigh = 0xBF;
    }
    // A broken sequence is replaced once, up to the byte that broke it.
    lWide.push_back(lComplete ? static_cast<wchar_t>(lCode) : kReplacement);
    lPos = lNext;
  }
  return lWide;
}

std::string WideCharToUTF8(const wchar_t* ipText) {
  if (ipText == nullptr) return std::string();
  return WideCharToUTF8(ipText, wcslen(ipText));
}

std::string WideCharToUTF8(const wchar_t* ipText, size_t iLength) {
  std::string lUtf8;
  if (ipText == nullptr) return lUtf8;
  lUtf8.reserve(iLength);
  for (size_t lPos = 0; lPos < iLength; ++lPos) {
    uint32_t lCode = static_cast<uint32_t>(ipText[lPos]);
    if (lCode > 0x10FFFF || (lCode >= 0xD800 && lCode <= 0xDFFF)) lCode = kReplacement;
    if (lCode < 0x80) {
      lUtf8.push_back(static_cast<char>(lCode));
    } else if (lCode < 0x800) {
      lUtf8.push_back(static_cast<char>(0xC0 | (lCode >> 6)));
      lUtf8.push_back(static_cast<char>(0x80 | (lCode & 0x3F)));
    } else if (lCode < 0x10000) {
      lUtf8.push_back(static_cast<char>(0xE0 | (lCode >> 12)));
      lUtf8.push_back(static_cast<char>(0x80 | ((lCode >> 6) & 0x3F)));
      lUtf8.push_back(static_cast<char>(0x80 | (lCode & 0x3F)));
    } else {
      lUtf8.push_back(static_cast<char>(0xF0 | (lCode >> 18)));
      lUtf8.push_back(static_cast<char>(0x80 | ((lCode >> 12) & 0x3F)));
      lUtf8.push_back(static_cast<char>(0x80 | ((lCode >> 6) & 0x3F)));
      lUtf8.push_back(static_cast<char>(0x80 | (lCode & 0x3F)));
    }
  }
  return lUtf8;
}

}  // namespace KBase
