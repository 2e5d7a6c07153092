// Reporting of archive failures (internal to the archives).
#pragma once

#include "COM/ComBase.h"
#include "COM/ComTypes.h"
#include "KBase/String.h"

namespace QRVSerialize {

// Reports the code through the error reporter of the object server and
// answers it; with no module attached it only answers the code.
HRESULT hReport(HRESULT iHR, const char* ipName);
HRESULT hReport(HRESULT iHR, const char* ipName, const char* ipArgument);
HRESULT hReport(HRESULT iHR, const char* ipName, int iArgument);

// The text form of a VT_ARRAY|VT_UI1 value: two upper-case hexadecimal digits
// per byte, in the order of the array's data.
HRESULT BinaryVariantToString(const VARIANT& irValue, KBase::String& orText);
// A one-dimensional byte array (lower bound 0) from that text; text of odd
// length or with other characters answers SER_E_CORRUPT_TEXT_STREAM, unreported.
HRESULT BinaryVariantFromString(const KBase::String& irText, VARIANT& orValue);
// The length of the text BinaryVariantToString makes, in characters.
unsigned int SizeBinaryVariantAsString(const VARIANT& irValue);

}  // namespace QRVSerialize
