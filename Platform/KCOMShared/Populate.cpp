#include "KCOMShared/Populate.h"

namespace KCOMShared {

HRESULT CheckPopulatePermission(IUnknown* ipSource, IQRVUserRuntime*, int) {
  return ipSource == nullptr ? E_INVALIDARG : S_OK;
}

}  // namespace KCOMShared
