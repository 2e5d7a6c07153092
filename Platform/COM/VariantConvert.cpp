// VARIANT conversions. Locale-neutral: '.' is the decimal point, dates read
// and write as "YYYY-MM-DD hh:mm:ss".
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "COM/OleAuto.h"
#include "COM/Unknwn.h"
#include "COM/VariantHelpers.h"

using namespace QrvCom;

namespace {

typedef __int128 hWide;

// A value on its way between types: an exact integer or a real.
struct hNumber {
  bool mbReal = false;
  hWide mInteger = 0;
  double mReal = 0.0;
};

// Days are counted from 1899-12-30; the valid range is years 100 to 9999.
constexpr double kMinDate = -657434.0;
constexpr double kMaxDateExclusive = 2958466.0;
constexpr long long kDaysTo1970 = 25569;  // 1899-12-30 to 1970-01-01

// Days from 1970-01-01 of a proleptic Gregorian date.
long long hDaysFromCivil(long long iYear, unsigned iMonth, unsigned iDay) {
  iYear -= iMonth <= 2;
  long long nEra = (iYear >= 0 ? iYear : iYear - 399) / 400;
  unsigned nYoe = static_cast<unsigned>(iYear - nEra * 400);
  unsigned nDoy = (153 * (iMonth + (iMonth > 2 ? -3 : 9)) + 2) / 5 + iDay - 1;
  unsigned nDoe = nYoe * 365 + nYoe / 4 - nYoe / 100 + nDoy;
  return nEra * 146097 + static_cast<long long>(nDoe) - 719468;
}

void hCivilFromDays(long long iDays, long long& orYear, unsigned& orMonth, unsigned& orDay) {
  iDays += 719468;
  long long nEra = (iDays >= 0 ? iDays : iDays - 146096) / 146097;
  unsigned nDoe = static_cast<unsigned>(iDays - nEra * 146097);
  unsigned nYoe = (nDoe - nDoe / 1460 + nDoe / 36524 - nDoe / 146096) / 365;
  long long nYear = static_cast<long long>(nYoe) + nEra * 400;
  unsigned nDoy = nDoe - (365 * nYoe + nYoe / 4 - nYoe / 100);
  unsigned nMp = (5 * nDoy + 2) / 153;
  orDay = nDoy - (153 * nMp + 2) / 5 + 1;
  orMonth = nMp < 10 ? nMp + 3 : nMp - 9;
  orYear = nYear + (orMonth <= 2);
}

unsigned hDaysInMonth(long long iYear, unsigned iMonth) {
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool bLeap = (iYear % 4 == 0 && iYear % 100 != 0) || iYear % 400 == 0;
  return iMonth == 2 && bLeap ? 29 : kDays[iMonth - 1];
}

bool hIsSpace(OLECHAR c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// The text of a BSTR without surrounding white space, as ASCII; false when it
// holds anything else (embedded NULs included).
bool hTrimmedAscii(BSTR iText, std::string& orAscii) {
  UINT nLen = SysStringLen(iText);
  UINT nBegin = 0;
  while (nBegin < nLen && hIsSpace(iText[nBegin])) ++nBegin;
  while (nLen > nBegin && hIsSpace(iText[nLen - 1])) --nLen;
  orAscii.clear();
  orAscii.reserve(nLen - nBegin);
  for (UINT i = nBegin; i < nLen; ++i) {
    OLECHAR c = iText[i];
    if (c <= 0 || c >= 0x80) return false;
    orAscii.push_back(static_cast<char>(c));
  }
  return true;
}

bool hEqualsNoCase(const std::string& iText, const char* ipWord) {
  size_t n = std::strlen(ipWord);
  if (iText.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = iText[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ipWord[i]) return false;
  }
  return true;
}

bool hIsDigit(char c) { return c >= '0' && c <= '9'; }

// [+-]digits[.digits][(e|E)[+-]digits]; integers without point or exponent
// stay exact.
HRESULT hParseNumber(const std::string& iText, hNumber& orNumber) {
  size_t n = iText.size();
  size_t i = 0;
  bool bNegative = false;
  if (i < n && (iText[i] == '+' || iText[i] == '-')) bNegative = iText[i++] == '-';
  size_t nMantissa = i;
  size_t nIntDigits = 0;
  size_t nFracDigits = 0;
  while (i < n && hIsDigit(iText[i])) ++i, ++nIntDigits;
  bool bPoint = i < n && iText[i] == '.';
  if (bPoint) {
    ++i;
    while (i < n && hIsDigit(iText[i])) ++i, ++nFracDigits;
  }
  if (nIntDigits + nFracDigits == 0) return DISP_E_TYPEMISMATCH;
  bool bExponent = i < n && (iText[i] == 'e' || iText[i] == 'E');
  long long nExponent = 0;
  if (bExponent) {
    ++i;
    bool bExpNegative = false;
    if (i < n && (iText[i] == '+' || iText[i] == '-')) bExpNegative = iText[i++] == '-';
    size_t nExpDigits = 0;
    while (i < n && hIsDigit(iText[i])) {
      if (nExponent < 100000) nExponent = nExponent * 10 + (iText[i] - '0');
      ++i, ++nExpDigits;
    }
    if (nExpDigits == 0) return DISP_E_TYPEMISMATCH;
    if (bExpNegative) nExponent = -nExponent;
  }
  if (i != n) return DISP_E_TYPEMISMATCH;

  if (!bPoint && !bExponent) {
    size_t nFirst = nMantissa;
    while (nFirst < n && iText[nFirst] == '0') ++nFirst;
    if (n - nFirst <= 36) {
      hWide nValue = 0;
      for (size_t k = nFirst; k < n; ++k) nValue = nValue * 10 + (iText[k] - '0');
      orNumber.mbReal = false;
      orNumber.mInteger = bNegative ? -nValue : nValue;
      return S_OK;
    }
  }
  double dValue = 0.0;
  const char* pFirst = iText.data() + nMantissa;
  const char* pLast = iText.data() + n;
  std::from_chars_result res = std::from_chars(pFirst, pLast, dValue, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: the position of the first
    // significant digit and the exponent decide which.
    long long nScale = 0;
    bool bFound = false;
    for (size_t k = 0; k < nIntDigits && !bFound; ++k)
      if (iText[nMantissa + k] != '0') nScale = static_cast<long long>(nIntDigits - k), bFound = true;
    for (size_t k = 0; k < nFracDigits && !bFound; ++k)
      if (iText[nMantissa + nIntDigits + 1 + k] != '0') nScale = -static_cast<long long>(k), bFound = true;
    if (bFound && nScale + nExponent > 0) return DISP_E_OVERFLOW;
    dValue = 0.0;
  } else if (res.ec != std::errc() || res.ptr != pLast) {
    return DISP_E_TYPEMISMATCH;
  }
  orNumber.mbReal = true;
  orNumber.mReal = bNegative ? -dValue : dValue;
  return S_OK;
}

// Reads 1 to iMaxDigits digits.
bool hReadField(const std::string& iText, size_t& ioPos, size_t iMaxDigits, unsigned& orValue) {
  size_t nStart = ioPos;
  orValue = 0;
  while (ioPos < iText.size() && hIsDigit(iText[ioPos]) && ioPos - nStart < iMaxDigits)
    orValue = orValue * 10 + static_cast<unsigned>(iText[ioPos++] - '0');
  return ioPos > nStart;
}

bool hReadTime(const std::string& iText, size_t& ioPos, unsigned& orSeconds) {
  unsigned nHour = 0, nMinute = 0, nSecond = 0;
  if (!hReadField(iText, ioPos, 2, nHour)) return false;
  if (ioPos >= iText.size() || iText[ioPos++] != ':') return false;
  if (!hReadField(iText, ioPos, 2, nMinute)) return false;
  if (ioPos < iText.size() && iText[ioPos] == ':') {
    ++ioPos;
    if (!hReadField(iText, ioPos, 2, nSecond)) return false;
  }
  if (nHour > 23 || nMinute > 59 || nSecond > 59) return false;
  orSeconds = nHour * 3600 + nMinute * 60 + nSecond;
  return true;
}

// "YYYY-MM-DD", "YYYY-MM-DD hh:mm[:ss]" or "hh:mm[:ss]".
HRESULT hParseDate(const std::string& iText, DATE& orDate) {
  size_t nPos = 0;
  long long nDays = 0;
  unsigned nSeconds = 0;
  bool bDate = iText.size() >= 5 && hIsDigit(iText[0]) && hIsDigit(iText[1]) && hIsDigit(iText[2]) &&
               hIsDigit(iText[3]) && iText[4] == '-';
  if (bDate) {
    unsigned nYear = 0, nMonth = 0, nDay = 0;
    hReadField(iText, nPos, 4, nYear);
    ++nPos;
    if (!hReadField(iText, nPos, 2, nMonth)) return DISP_E_TYPEMISMATCH;
    if (nPos >= iText.size() || iText[nPos++] != '-') return DISP_E_TYPEMISMATCH;
    if (!hReadField(iText, nPos, 2, nDay)) return DISP_E_TYPEMISMATCH;
    if (nYear < 100 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > hDaysInMonth(nYear, nMonth))
      return DISP_E_TYPEMISMATCH;
    nDays = hDaysFromCivil(nYear, nMonth, nDay) + kDaysTo1970;
    if (nPos < iText.size()) {
      if (!hIsSpace(static_cast<OLECHAR>(iText[nPos]))) return DISP_E_TYPEMISMATCH;
      while (nPos < iText.size() && hIsSpace(static_cast<OLECHAR>(iText[nPos]))) ++nPos;
      if (!hReadTime(iText, nPos, nSeconds)) return DISP_E_TYPEMISMATCH;
    }
  } else if (!hReadTime(iText, nPos, nSeconds)) {
    return DISP_E_TYPEMISMATCH;
  }
  if (nPos != iText.size()) return DISP_E_TYPEMISMATCH;
  double dFraction = nSeconds / 86400.0;
  // Before 1899-12-30 the time still counts forward from the day's start.
  orDate = nDays >= 0 ? static_cast<double>(nDays) + dFraction : static_cast<double>(nDays) - dFraction;
  return S_OK;
}

HRESULT hFormatDate(DATE iDate, std::string& orText) {
  if (!(iDate >= kMinDate && iDate < kMaxDateExclusive)) return DISP_E_OVERFLOW;
  double dDay = std::trunc(iDate);
  long long nDay = static_cast<long long>(dDay);
  long long nSeconds = std::llround(std::fabs(iDate - dDay) * 86400.0);
  if (nSeconds >= 86400) {
    nSeconds -= 86400;
    ++nDay;
  }
  char aBuffer[64];
  int nHour = static_cast<int>(nSeconds / 3600), nMinute = static_cast<int>(nSeconds / 60 % 60),
      nSecond = static_cast<int>(nSeconds % 60);
  if (nDay == 0) {
    std::snprintf(aBuffer, sizeof(aBuffer), "%02d:%02d:%02d", nHour, nMinute, nSecond);
  } else {
    long long nYear = 0;
    unsigned nMonth = 0, nDayOfMonth = 0;
    hCivilFromDays(nDay - kDaysTo1970, nYear, nMonth, nDayOfMonth);
    if (nSeconds == 0)
      std::snprintf(aBuffer, sizeof(aBuffer), "%04lld-%02u-%02u", nYear, nMonth, nDayOfMonth);
    else
      std::snprintf(aBuffer, sizeof(aBuffer), "%04lld-%02u-%02u %02d:%02d:%02d", nYear, nMonth, nDayOfMonth, nHour,
                    nMinute, nSecond);
  }
  orText = aBuffer;
  return S_OK;
}

// General notation with at most iDigits significant digits, no trailing
// zeros, '.' as the point and an upper-case exponent.
template <class Real>
void hFormatReal(Real iValue, int iDigits, std::string& orText) {
  if (iValue == 0) iValue = 0;  // no "-0"
  char aBuffer[64];
  std::to_chars_result res = std::to_chars(aBuffer, aBuffer + sizeof(aBuffer), iValue, std::chars_format::general, iDigits);
  orText.assign(aBuffer, res.ptr);
  for (char& c : orText)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

// Rounds half to even, whatever the floating-point rounding mode.
double hRoundHalfEven(double iValue) {
  double dFloor = std::floor(iValue);
  double dDiff = iValue - dFloor;
  if (dDiff > 0.5) return dFloor + 1.0;
  if (dDiff < 0.5) return dFloor;
  return std::fmod(dFloor, 2.0) == 0.0 ? dFloor : dFloor + 1.0;
}

bool hIsIntegerType(VARTYPE iVt) {
  switch (iVt) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_I8:
    case VT_UI8:
    case VT_ERROR:
      return true;
    default:
      return false;
  }
}

void hIntegerRange(VARTYPE iVt, hWide& orMin, hWide& orMax) {
  switch (iVt) {
    case VT_I1:
      orMin = INT8_MIN, orMax = INT8_MAX;
      break;
    case VT_UI1:
      orMin = 0, orMax = UINT8_MAX;
      break;
    case VT_I2:
      orMin = INT16_MIN, orMax = INT16_MAX;
      break;
    case VT_UI2:
      orMin = 0, orMax = UINT16_MAX;
      break;
    case VT_I4:
    case VT_INT:
    case VT_ERROR:
      orMin = INT32_MIN, orMax = INT32_MAX;
      break;
    case VT_UI4:
    case VT_UINT:
      orMin = 0, orMax = UINT32_MAX;
      break;
    case VT_I8:
      orMin = INT64_MIN, orMax = INT64_MAX;
      break;
    default:  // VT_UI8
      orMin = 0, orMax = UINT64_MAX;
      break;
  }
}

void hStoreInteger(VARTYPE iVt, hWide iValue, VARIANT& orResult) {
  switch (iVt) {
    case VT_I1:
      orResult.cVal = static_cast<CHAR>(iValue);
      break;
    case VT_UI1:
      orResult.bVal = static_cast<BYTE>(iValue);
      break;
    case VT_I2:
      orResult.iVal = static_cast<SHORT>(iValue);
      break;
    case VT_UI2:
      orResult.uiVal = static_cast<USHORT>(iValue);
      break;
    case VT_I4:
    case VT_INT:
    case VT_ERROR:
      orResult.lVal = static_cast<LONG>(iValue);
      break;
    case VT_UI4:
    case VT_UINT:
      orResult.ulVal = static_cast<ULONG>(iValue);
      break;
    case VT_I8:
      orResult.llVal = static_cast<LONGLONG>(iValue);
      break;
    default:
      orResult.ullVal = static_cast<ULONGLONG>(iValue);
      break;
  }
  orResult.vt = iVt;
}

HRESULT hFromNumber(const hNumber& iNumber, VARTYPE iVt, VARIANT& orResult) {
  if (hIsIntegerType(iVt)) {
    hWide nValue = iNumber.mInteger;
    if (iNumber.mbReal) {
      if (!std::isfinite(iNumber.mReal)) return DISP_E_OVERFLOW;
      double dRounded = hRoundHalfEven(iNumber.mReal);
      if (std::fabs(dRounded) >= 0x1p100) return DISP_E_OVERFLOW;
      nValue = static_cast<hWide>(dRounded);
    }
    hWide nMin = 0, nMax = 0;
    hIntegerRange(iVt, nMin, nMax);
    if (nValue < nMin || nValue > nMax) return DISP_E_OVERFLOW;
    hStoreInteger(iVt, nValue, orResult);
    return S_OK;
  }
  double dValue = iNumber.mbReal ? iNumber.mReal : static_cast<double>(iNumber.mInteger);
  switch (iVt) {
    case VT_BOOL:
      orResult.boolVal = (iNumber.mbReal ? iNumber.mReal != 0.0 : iNumber.mInteger != 0) ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case VT_R4:
      if (std::isfinite(dValue) && std::fabs(dValue) > FLT_MAX) return DISP_E_OVERFLOW;
      orResult.fltVal = static_cast<float>(dValue);
      break;
    case VT_R8:
      orResult.dblVal = dValue;
      break;
    case VT_DATE:
      if (!(dValue >= kMinDate && dValue < kMaxDateExclusive)) return DISP_E_OVERFLOW;
      orResult.date = dValue;
      break;
    default:
      return DISP_E_TYPEMISMATCH;
  }
  orResult.vt = iVt;
  return S_OK;
}

// The numeric value of a non-string scalar.
bool hToNumber(const VARIANT& iSrc, hNumber& orNumber) {
  orNumber = hNumber();
  switch (iSrc.vt) {
    case VT_EMPTY:
      return true;
    case VT_I1:
      orNumber.mInteger = iSrc.cVal;
      return true;
    case VT_UI1:
      orNumber.mInteger = iSrc.bVal;
      return true;
    case VT_I2:
      orNumber.mInteger = iSrc.iVal;
      return true;
    case VT_UI2:
      orNumber.mInteger = iSrc.uiVal;
      return true;
    case VT_I4:
    case VT_INT:
      orNumber.mInteger = iSrc.lVal;
      return true;
    case VT_ERROR:
      orNumber.mInteger = iSrc.scode;
      return true;
    case VT_UI4:
    case VT_UINT:
      orNumber.mInteger = iSrc.ulVal;
      return true;
    case VT_I8:
      orNumber.mInteger = iSrc.llVal;
      return true;
    case VT_UI8:
      orNumber.mInteger = iSrc.ullVal;
      return true;
    case VT_BOOL:
      orNumber.mInteger = iSrc.boolVal != 0 ? -1 : 0;
      return true;
    case VT_R4:
      orNumber.mbReal = true;
      orNumber.mReal = iSrc.fltVal;
      return true;
    case VT_R8:
      orNumber.mbReal = true;
      orNumber.mReal = iSrc.dblVal;
      return true;
    case VT_DATE:
      orNumber.mbReal = true;
      orNumber.mReal = iSrc.date;
      return true;
    default:
      return false;
  }
}

HRESULT hToText(const VARIANT& iSrc, USHORT iFlags, VARIANT& orResult) {
  std::string sText;
  switch (iSrc.vt) {
    case VT_EMPTY:
      break;
    case VT_BOOL:
      if (iFlags & VARIANT_ALPHABOOL)
        sText = iSrc.boolVal != 0 ? "True" : "False";
      else
        sText = iSrc.boolVal != 0 ? "-1" : "0";
      break;
    case VT_R4:
      hFormatReal(iSrc.fltVal, 7, sText);
      break;
    case VT_R8:
      hFormatReal(iSrc.dblVal, 15, sText);
      break;
    case VT_DATE: {
      HRESULT hr = hFormatDate(iSrc.date, sText);
      if (FAILED(hr)) return hr;
      break;
    }
    default: {
      hNumber num;
      if (!hToNumber(iSrc, num) || num.mbReal) return DISP_E_TYPEMISMATCH;
      char aBuffer[48];
      std::to_chars_result res =
          num.mInteger < 0 ? std::to_chars(aBuffer, aBuffer + sizeof(aBuffer), static_cast<long long>(num.mInteger))
                           : std::to_chars(aBuffer, aBuffer + sizeof(aBuffer),
                                           static_cast<unsigned long long>(num.mInteger));
      sText.assign(aBuffer, res.ptr);
      break;
    }
  }
  BSTR bstr = SysAllocStringLen(nullptr, static_cast<UINT>(sText.size()));
  if (bstr == nullptr) return E_OUTOFMEMORY;
  for (size_t i = 0; i < sText.size(); ++i) bstr[i] = static_cast<OLECHAR>(static_cast<unsigned char>(sText[i]));
  orResult.bstrVal = bstr;
  orResult.vt = VT_BSTR;
  return S_OK;
}

HRESULT hFromText(BSTR iText, VARTYPE iVt, VARIANT& orResult) {
  std::string sText;
  if (!hTrimmedAscii(iText, sText)) return DISP_E_TYPEMISMATCH;
  if (iVt == VT_DATE) {
    DATE date = 0;
    HRESULT hr = hParseDate(sText, date);
    if (FAILED(hr)) return hr;
    orResult.date = date;
    orResult.vt = VT_DATE;
    return S_OK;
  }
  if (iVt == VT_BOOL) {
    if (hEqualsNoCase(sText, "true") || hEqualsNoCase(sText, "false")) {
      orResult.boolVal = hEqualsNoCase(sText, "true") ? VARIANT_TRUE : VARIANT_FALSE;
      orResult.vt = VT_BOOL;
      return S_OK;
    }
  }
  hNumber num;
  HRESULT hr = hParseNumber(sText, num);
  if (FAILED(hr)) return hr;
  return hFromNumber(num, iVt, orResult);
}

HRESULT hConvert(const VARIANT& iSrc, VARTYPE iVt, USHORT iFlags, VARIANT& orResult) {
  VARTYPE nSrc = iSrc.vt;
  if ((nSrc & VT_ARRAY) || (iVt & VT_ARRAY)) return DISP_E_TYPEMISMATCH;
  if (nSrc == VT_NULL) return DISP_E_TYPEMISMATCH;
  switch (iVt) {
    case VT_EMPTY:
      orResult.vt = VT_EMPTY;
      return S_OK;
    case VT_NULL:
      if (nSrc != VT_EMPTY) return DISP_E_TYPEMISMATCH;
      orResult.vt = VT_NULL;
      return S_OK;
    case VT_UNKNOWN:
    case VT_DISPATCH: {
      if (nSrc != VT_UNKNOWN && nSrc != VT_DISPATCH) return DISP_E_TYPEMISMATCH;
      orResult.punkVal = nullptr;
      if (iSrc.punkVal != nullptr) {
        HRESULT hr = iSrc.punkVal->QueryInterface(iVt == VT_UNKNOWN ? IID_IUnknown : IID_IDispatch,
                                                  reinterpret_cast<void**>(&orResult.punkVal));
        if (FAILED(hr)) return hr;
      }
      orResult.vt = iVt;
      return S_OK;
    }
    case VT_CY:
    case VT_DECIMAL:
    case VT_VARIANT:
      return DISP_E_TYPEMISMATCH;
    default:
      break;
  }
  if (nSrc == VT_UNKNOWN || nSrc == VT_DISPATCH || nSrc == VT_CY || nSrc == VT_DECIMAL) return DISP_E_TYPEMISMATCH;
  if (iVt == VT_BSTR) return hToText(iSrc, iFlags, orResult);
  if (nSrc == VT_BSTR) return hFromText(iSrc.bstrVal, iVt, orResult);
  hNumber num;
  if (!hToNumber(iSrc, num)) return DISP_E_TYPEMISMATCH;
  return hFromNumber(num, iVt, orResult);
}

}  // namespace

HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt) {
  return VariantChangeTypeEx(pvargDest, pvarSrc, 0, wFlags, vt);
}

HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID, USHORT wFlags, VARTYPE vt) {
  if (pvargDest == nullptr || pvarSrc == nullptr) return E_INVALIDARG;
  if (!hIsValidVariantType(pvarSrc->vt)) return DISP_E_BADVARTYPE;
  if ((vt & VT_BYREF) || (vt != VT_EMPTY && vt != VT_NULL && !hIsValidVariantType(vt))) return DISP_E_BADVARTYPE;
  VARIANT varView;
  HRESULT hr = hDerefView(pvarSrc, &varView);
  if (FAILED(hr)) return hr;
  // The result is built aside: the source may be the destination, and a
  // failure leaves the destination untouched.
  VARIANT varResult;
  std::memset(static_cast<void*>(&varResult), 0, sizeof(varResult));
  if (varView.vt == vt)
    hr = hDeepCopy(&varResult, &varView);
  else
    hr = hConvert(varView, vt, wFlags, varResult);
  if (FAILED(hr)) return hr;
  hr = VariantClear(pvargDest);
  if (FAILED(hr)) {
    VariantClear(&varResult);
    return hr;
  }
  std::memcpy(static_cast<void*>(pvargDest), &varResult, sizeof(VARIANT));
  return S_OK;
}
