// Big decimals for the variant forms: the readers make one from its text.
#pragma once

#include "COM/ComBase.h"

class IQRVBigDecimal;

namespace KCOMShared {

// A new big decimal holding ipText, with one reference for the caller. Text
// that is not a decimal number (see KDataType::IsDecimalText), null and empty
// included, is E_INVALIDARG; opResult is null on every failure. E_POINTER for
// a null out-pointer.
QRV_EXPORT HRESULT CreateBigDecimal(const wchar_t* ipText, IQRVBigDecimal** oppResult);

}  // namespace KCOMShared
