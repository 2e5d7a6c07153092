// A decimal number of any size and precision, kept as its text. Variant
// holders carry it as an interface value and persist only its string value.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ids/CoreIds.h"

class IQRVBigDecimal : public IDispatch {
 public:
  // The number's text; null when no value was ever set.
  virtual HRESULT get_StringValue(BSTR* opValue) = 0;
  // A decimal number: optional sign, digits, optional point and digits,
  // optional exponent. Other text (null and empty included) is E_INVALIDARG
  // and leaves the value as it was.
  virtual HRESULT put_StringValue(BSTR iValue) = 0;
};
QRV_DECLARE_IID(IQRVBigDecimal, IID_IQRVBigDecimal);
