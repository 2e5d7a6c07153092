// Big decimals: the data type library's object behind IQRVBigDecimal.
#pragma once

#include "COM/ComBase.h"

class IQRVBigDecimal;

namespace KDataType {

// Whether the text is a decimal number: an optional sign, one or more
// digits, optionally a point followed by one or more digits, optionally an
// exponent ('e' or 'E', optional sign, one or more digits). Nothing else,
// no white space. A null text is not.
QRV_EXPORT bool IsDecimalText(const wchar_t* ipText);

// A new big decimal with no value yet (its string value is null), with one
// reference for the caller. E_POINTER for a null out-pointer.
QRV_EXPORT HRESULT CreateBigDecimalObject(IQRVBigDecimal** oppResult);

}  // namespace KDataType
