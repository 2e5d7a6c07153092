#include "KResource/MessageFormatter.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "COM/ComBase.h"
#include "KResource/MessageTemplate.h"

namespace KResource {

MessageFormatter::~MessageFormatter() = default;

namespace {

void hAppendUtf8(std::string& orText, uint32_t iCodePoint) {
  // Surrogates and values beyond Unicode are not characters.
  if (iCodePoint > 0x10FFFF || (iCodePoint >= 0xD800 && iCodePoint <= 0xDFFF)) iCodePoint = 0xFFFD;
  if (iCodePoint < 0x80) {
    orText += static_cast<char>(iCodePoint);
  } else if (iCodePoint < 0x800) {
    orText += static_cast<char>(0xC0 | (iCodePoint >> 6));
    orText += static_cast<char>(0x80 | (iCodePoint & 0x3F));
  } else if (iCodePoint < 0x10000) {
    orText += static_cast<char>(0xE0 | (iCodePoint >> 12));
    orText += static_cast<char>(0x80 | ((iCodePoint >> 6) & 0x3F));
    orText += static_cast<char>(0x80 | (iCodePoint & 0x3F));
  } else {
    orText += static_cast<char>(0xF0 | (iCodePoint >> 18));
    orText += static_cast<char>(0x80 | ((iCodePoint >> 12) & 0x3F));
    orText += static_cast<char>(0x80 | ((iCodePoint >> 6) & 0x3F));
    orText += static_cast<char>(0x80 | (iCodePoint & 0x3F));
  }
}

void hAppendHex(std::string& orText, uint64_t iValue, int iDigits) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int i = iDigits - 1; i >= 0; --i) orText += kDigits[(iValue >> (4 * i)) & 0xF];
}

// The platform formatter: each argument is turned into its text when it is
// streamed, in the number format in force at that moment, so that a
// manipulator affects only the arguments after it.
class hPlatformFormatter final : public MessageFormatter {
 public:
  char* Format(const MessageTemplate& irTemplate) override {
    std::string lText;
    const char* p = irTemplate.GetText();
    while (*p) {
      if (*p != '%') {
        lText += *p++;
        continue;
      }
      if (p[1] == '%') {
        lText += '%';
        p += 2;
        continue;
      }
      if (p[1] >= '1' && p[1] <= '9') {
        // One or two digits: "%1".."%99".
        size_t lIndex = static_cast<size_t>(p[1] - '0');
        p += 2;
        if (*p >= '0' && *p <= '9') lIndex = lIndex * 10 + static_cast<size_t>(*p++ - '0');
        if (lIndex <= mArguments.size()) lText += mArguments[lIndex - 1];
        continue;
      }
      lText += *p++;
    }
    char* lpResult = static_cast<char*>(std::malloc(lText.size() + 1));
    if (lpResult) std::memcpy(lpResult, lText.c_str(), lText.size() + 1);
    return lpResult;
  }

  void SetNumberFormat(unsigned short iBase, unsigned short iWidth) override {
    mBase = (iBase >= 2 && iBase <= 36) ? iBase : 10;
    mWidth = iWidth;
  }

  void Clear() override {
    mArguments.clear();
    mBase = 10;
    mWidth = 0;
  }

  MessageFormatter& operator<<(bool iValue) override { return hAdd(iValue ? "true" : "false"); }
  MessageFormatter& operator<<(int iValue) override { return hAddSigned(iValue, static_cast<uint32_t>(iValue)); }
  MessageFormatter& operator<<(long iValue) override { return hAddSigned(iValue, static_cast<unsigned long>(iValue)); }
  MessageFormatter& operator<<(unsigned int iValue) override { return hAddUnsigned(iValue, false); }
  MessageFormatter& operator<<(unsigned long iValue) override { return hAddUnsigned(iValue, false); }
  MessageFormatter& operator<<(long long iValue) override {
    return hAddSigned(iValue, static_cast<unsigned long long>(iValue));
  }
  MessageFormatter& operator<<(unsigned long long iValue) override { return hAddUnsigned(iValue, false); }

  MessageFormatter& operator<<(double iValue) override {
    char lBuffer[64];
    std::to_chars_result lResult = std::to_chars(lBuffer, lBuffer + sizeof(lBuffer), iValue);
    return hAdd(std::string(lBuffer, lResult.ptr));
  }

  MessageFormatter& operator<<(void* ipValue) override {
    char lBuffer[2 + 2 * sizeof(void*) + 1];
    lBuffer[0] = '0';
    lBuffer[1] = 'x';
    std::to_chars_result lResult =
        std::to_chars(lBuffer + 2, lBuffer + sizeof(lBuffer), reinterpret_cast<uintptr_t>(ipValue), 16);
    return hAdd(std::string(lBuffer, lResult.ptr));
  }

  MessageFormatter& operator<<(const wchar_t* ipText) override {
    std::string lText;
    if (ipText)
      for (; *ipText; ++ipText) hAppendUtf8(lText, static_cast<uint32_t>(*ipText));
    return hAdd(std::move(lText));
  }

  MessageFormatter& operator<<(const char* ipText) override { return hAdd(ipText ? ipText : ""); }

  MessageFormatter& operator<<(const GUID& irGuid) override {
    std::string lText;
    hAppendHex(lText, irGuid.Data1, 8);
    hAppendHex(lText, irGuid.Data2, 4);
    hAppendHex(lText, irGuid.Data3, 4);
    for (uint8_t lByte : irGuid.Data4) hAppendHex(lText, lByte, 2);
    return hAdd(std::move(lText));
  }

  MessageFormatter& operator<<(Manipulator ipManipulator) override {
    if (ipManipulator) ipManipulator(*this);
    return *this;
  }

 private:
  MessageFormatter& hAdd(std::string iText) {
    mArguments.push_back(std::move(iText));
    return *this;
  }

  // Outside base 10 a signed value shows its bit pattern in its own width,
  // so that -2147217407 in base 16 reads 80041001.
  template <class Signed, class Unsigned>
  MessageFormatter& hAddSigned(Signed iValue, Unsigned iBits) {
    if (mBase != 10 || iValue >= 0) return hAddUnsigned(iBits, false);
    return hAddUnsigned(0ull - static_cast<unsigned long long>(static_cast<long long>(iValue)), true);
  }

  MessageFormatter& hAddUnsigned(unsigned long long iMagnitude, bool iNegative) {
    char lBuffer[72];
    std::to_chars_result lResult = std::to_chars(lBuffer, lBuffer + sizeof(lBuffer), iMagnitude, mBase);
    std::string lDigits(lBuffer, lResult.ptr);
    for (char& c : lDigits)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    std::string lText;
    if (iNegative) lText += '-';
    if (lDigits.size() < mWidth) lText.append(mWidth - lDigits.size(), '0');
    lText += lDigits;
    return hAdd(std::move(lText));
  }

  std::vector<std::string> mArguments;
  unsigned short mBase = 10;
  unsigned short mWidth = 0;
};

// The formatters handed out on one thread; what is left goes with the thread.
struct hThreadFormatters {
  std::vector<hPlatformFormatter*> mFormatters;
  ~hThreadFormatters() {
    for (hPlatformFormatter* lpFormatter : mFormatters) delete lpFormatter;
  }
};

thread_local hThreadFormatters tThreadFormatters;

}  // namespace

MessageFormatter& GetMessageFormatter() {
  hPlatformFormatter* lpFormatter = new hPlatformFormatter();
  try {
    tThreadFormatters.mFormatters.push_back(lpFormatter);
  } catch (...) {
    delete lpFormatter;
    throw;
  }
  return *lpFormatter;
}

void ReleaseMessageFormatter(MessageFormatter& irFormatter) {
  std::vector<hPlatformFormatter*>& lrList = tThreadFormatters.mFormatters;
  // Most recently handed out first: formatters nest like scopes.
  for (size_t i = lrList.size(); i-- > 0;) {
    if (lrList[i] == &irFormatter) {
      delete lrList[i];
      lrList.erase(lrList.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

void FreeString(char* ipText) { std::free(ipText); }

}  // namespace KResource
