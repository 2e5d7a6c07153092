// Text forms of ids and numbers, and UTF-8 <-> wide conversion.
// Every parser here reads outside text: it rejects what it does not fully
// understand and never reads past the terminating zero or the given length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "COM/ComBase.h"
#include "KBase/String.h"

namespace KBase {

// --- GUIDs ---------------------------------------------------------------
// 32 upper-case hex digits without separators: Data1 (8), Data2 (4),
// Data3 (4), then the 8 bytes of Data4, e.g. "8107C327DD9911D3B98100C04F2233EA".
String Guid2String(const GUID& irGuid);
// Accepts the 32-digit form, the dashed form (8-4-4-4-12) and the dashed form
// in braces, digits in either case. Answers false for anything else, null
// included, and then sets oGuid to GUID_NULL.
bool String2Guid(const wchar_t* ipText, GUID& oGuid);
// Field-wise order (Data1, Data2, Data3, then Data4 byte by byte): -1, 0 or 1.
int CompareGUID(const GUID& irLeft, const GUID& irRight);
// A random (version 4) GUID from the operating system's CSPRNG; throws
// KBase::Message when no random bytes can be had.
void CreateGUID(GUID& oGuid);

// --- Numbers to text -------------------------------------------------------
String ToDecimalWString(int32_t iValue);
String ToDecimal64WString(int64_t iValue);
// Upper-case hex digits, no prefix, no leading zeros ("0" for 0).
String ToHexUpperWString(uint32_t iValue);

// --- Text to numbers -------------------------------------------------------
// Strict: an optional '+' or '-' then one or more decimal digits, nothing
// else (no blanks). Null, bad text and overflow answer false and set 0.
bool DecimalToInt(const wchar_t* ipText, int32_t& oValue);
bool DecimalToInt64(const wchar_t* ipText, int64_t& oValue);
// One or more hex digits (either case), preceded by "0x" or "0X" when
// iAllowPrefix is true (the prefix is then optional). No sign, no blanks.
// Null, bad text and values above 0xFFFFFFFF answer false and set 0.
bool HexToUnsignedInt(const wchar_t* ipText, bool iAllowPrefix, uint32_t& oValue);
// A finite decimal number with '.' as the separator whatever the locale:
// optional sign, digits, fraction, exponent; blanks around it are allowed.
// Infinity, NaN, hex floats, out-of-range values and bad text answer false
// and set 0.
bool LocaleNeutralStringToDouble(const wchar_t* ipText, double& oValue);

// --- UTF-8 -----------------------------------------------------------------
// Invalid or truncated sequences, overlong forms, surrogates and code points
// above U+10FFFF become U+FFFD. A null text converts to the empty string.
// The zero-terminated forms stop at the first zero; the counted forms read
// exactly iLength units (zeros included).
String UTF8ToWideChar(const char* ipText);
String UTF8ToWideChar(const char* ipText, size_t iLength);
// Wide units that are not Unicode scalar values (surrogates, above U+10FFFF,
// negative) become U+FFFD.
std::string WideCharToUTF8(const wchar_t* ipText);
std::string WideCharToUTF8(const wchar_t* ipText, size_t iLength);
// Guards the counted form: a bool second argument would silently convert to
// a length of 0 or 1.
template <class Flag>
  requires std::is_same_v<Flag, bool>
std::string WideCharToUTF8(const wchar_t* ipText, Flag) = delete;

}  // namespace KBase
