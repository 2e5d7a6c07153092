// What the shared COM helpers decide before an object is populated from
// another one.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"

class IQRVUserRuntime;

namespace KCOMShared {

// Whether the caller may copy the parts named by the source flags from the
// source. E_INVALIDARG for a null source; every other copy is allowed.
QRV_EXPORT HRESULT CheckPopulatePermission(IUnknown* ipSource, IQRVUserRuntime* ipRuntime, int iFlags);

}  // namespace KCOMShared
