// The JSON writer and the escaping of JSON string values.
#include "KCOMShared/JSON.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <new>

#include "KBase/Conversions.h"

namespace KCOMShared {

namespace {

// The escape of one character, or null when it is written as it is.
// iBuffer receives \uXXXX forms.
const wchar_t* hEscapeOf(wchar_t iChar, wchar_t (&iBuffer)[7]) {
  switch (iChar) {
    case L'"':
      return L"\\\"";
    case L'\\':
      return L"\\\\";
    case L'\b':
      return L"\\b";
    case L'\f':
      return L"\\f";
    case L'\n':
      return L"\\n";
    case L'\r':
      return L"\\r";
    case L'\t':
      return L"\\t";
    default:
      break;
  }
  uint32_t n = static_cast<uint32_t>(iChar);
  // Not a Unicode scalar value: no JSON text can carry it.
  if ((n >= 0xD800 && n <= 0xDFFF) || n > 0x10FFFF) n = 0xFFFD;
  else if (!(n < 0x20 || n == 0x7F || n == 0x2028 || n == 0x2029)) return nullptr;
  static const wchar_t kHex[] = L"0123456789ABCDEF";
  iBuffer[0] = L'\\';
  iBuffer[1] = L'u';
  for (int i = 0; i < 4; ++i) iBuffer[2 + i] = kHex[(n >> (12 - 4 * i)) & 0xF];
  iBuffer[6] = 0;
  return iBuffer;
}

bool hNeedsEscape(const wchar_t* ipText) {
  wchar_t aBuffer[7];
  for (const wchar_t* p = ipText; *p != 0; ++p)
    if (hEscapeOf(*p, aBuffer) != nullptr) return true;
  return false;
}

void hAppendEscaped(KBase::String& ioOut, const wchar_t* ipText) {
  wchar_t aBuffer[7];
  const wchar_t* pRun = ipText;
  const wchar_t* p = ipText;
  for (; *p != 0; ++p) {
    const wchar_t* pEscape = hEscapeOf(*p, aBuffer);
    if (pEscape == nullptr) continue;
    ioOut.append(pRun, static_cast<size_t>(p - pRun));
    ioOut.append(pEscape);
    pRun = p + 1;
  }
  ioOut.append(pRun, static_cast<size_t>(p - pRun));
}

void hAppendAscii(KBase::String& ioOut, const char* ipBegin, const char* ipEnd) {
  for (const char* p = ipBegin; p != ipEnd; ++p) ioOut.push_back(static_cast<wchar_t>(*p));
}

template <class N>
void hAppendInteger(KBase::String& ioOut, N iValue) {
  char aBuffer[32];
  std::to_chars_result res = std::to_chars(aBuffer, aBuffer + sizeof(aBuffer), iValue);
  hAppendAscii(ioOut, aBuffer, res.ptr);
}

}  // namespace

HRESULT CheckValue(const wchar_t* ipText, bool& orChanged, wchar_t*& orNewText, EnumXMLEscapeMode iMode,
                   bool iJSON) {
  orChanged = false;
  orNewText = nullptr;
  if (iMode != XMLEscapeModeNodeText || !iJSON) return E_INVALIDARG;
  if (ipText == nullptr || !hNeedsEscape(ipText)) return S_OK;
  KBase::String escaped;
  hAppendEscaped(escaped, ipText);
  wchar_t* pNew = new (std::nothrow) wchar_t[escaped.size() + 1];
  if (pNew == nullptr) return E_OUTOFMEMORY;
  std::wmemcpy(pNew, escaped.c_str(), escaped.size() + 1);
  orNewText = pNew;
  orChanged = true;
  return S_OK;
}

void AppendJSONEscaped(KBase::String& ioOut, const wchar_t* ipText) {
  if (ipText != nullptr) hAppendEscaped(ioOut, ipText);
}

CJSON::CJSON() : mpText(&mOwnText) { mLevels.push_back({JSONStandardObject, true}); }

CJSON::CJSON(KBase::String& irTarget) : mpText(&irTarget) { mLevels.push_back({JSONStandardObject, true}); }

void CJSON::hSeparator(const wchar_t* ipName) {
  Level& level = mLevels.back();
  if (!level.mFirst) mpText->push_back(L',');
  level.mFirst = false;
  if (ipName != nullptr) {
    mpText->push_back(L'"');
    hAppendEscaped(*mpText, ipName);
    mpText->append(L"\":");
  }
}

void CJSON::Start(EnumJSONObjectType iType, const wchar_t* ipName) {
  hSeparator(ipName);
  mpText->push_back(iType == JSONArray ? L'[' : L'{');
  mLevels.push_back({iType, true});
}

bool CJSON::End() {
  if (mLevels.size() <= 1) return false;
  mpText->push_back(mLevels.back().mType == JSONArray ? L']' : L'}');
  mLevels.pop_back();
  return true;
}

void CJSON::StartNameValue(const wchar_t* ipName, const wchar_t* ipValue, bool iQuote, bool iEscape) {
  hSeparator(ipName);
  if (ipValue == nullptr) {
    mpText->append(L"null");
    return;
  }
  if (!iQuote) {
    mpText->append(ipValue);
    return;
  }
  mpText->push_back(L'"');
  if (iEscape)
    hAppendEscaped(*mpText, ipValue);
  else
    mpText->append(ipValue);
  mpText->push_back(L'"');
}

void CJSON::StartNameValue(const wchar_t* ipName, int32_t iValue) {
  hSeparator(ipName);
  hAppendInteger(*mpText, iValue);
}

void CJSON::StartNameValue(const wchar_t* ipName, int64_t iValue) {
  hSeparator(ipName);
  hAppendInteger(*mpText, iValue);
}

void CJSON::StartNameValue(const wchar_t* ipName, uint32_t iValue) {
  hSeparator(ipName);
  hAppendInteger(*mpText, iValue);
}

void CJSON::StartNameValue(const wchar_t* ipName, double iValue) {
  hSeparator(ipName);
  if (!std::isfinite(iValue)) {
    // JSON has no text for them.
    mpText->append(L"null");
    return;
  }
  char aBuffer[64];
  std::to_chars_result res = std::to_chars(aBuffer, aBuffer + sizeof(aBuffer), iValue);
  hAppendAscii(*mpText, aBuffer, res.ptr);
}

void CJSON::StartNameValue(const wchar_t* ipName, bool iValue) {
  hSeparator(ipName);
  mpText->push_back(iValue ? L'1' : L'0');
}

void CJSON::StartNameValue(const wchar_t* ipName, const GUID& irValue) {
  hSeparator(ipName);
  mpText->push_back(L'"');
  mpText->append(KBase::Guid2String(irValue));
  mpText->push_back(L'"');
}

void CJSON::StartMember(const wchar_t* ipName) { hSeparator(ipName); }

bool CJSON::IsFirst() const { return mLevels.back().mFirst; }

void CJSON::MarkMemberWritten() { mLevels.back().mFirst = false; }

int CJSON::Depth() const { return static_cast<int>(mLevels.size()) - 1; }

}  // namespace KCOMShared
