// The VARIANT encoding shared by every archive form (internal): the type as
// an integer item, then the value as items of the archive it is written to.
#pragma once

#include <functional>

#include "QRVSerialize/QRVArchive.h"

namespace QRVSerialize {

HRESULT hWriteVariant(CQRVWriteArchive& irArchive, const VARIANT& irValue);
// irAvailable answers an upper bound of the bytes left to read; array element
// counts are checked against it before the array is made.
HRESULT hReadVariant(CQRVReadArchive& irArchive, VARIANT& orValue,
                     const std::function<unsigned long long()>& irAvailable);

}  // namespace QRVSerialize
