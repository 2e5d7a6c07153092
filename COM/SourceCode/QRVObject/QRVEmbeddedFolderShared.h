// Codes and small helpers the embedded folder's source files share.
#pragma once

#include "COM/ComBase.h"

namespace QRVEmbeddedFolderShared {
const HRESULT kIndexOutOfRange = QRV_HR(0x80041018);
const HRESULT kBadItemSpec = QRV_HR(0x8004101A);
const HRESULT kObjectNotFound = QRV_HR(0x8004101B);
const HRESULT kDeleteDepObj = QRV_HR(0x80041015);
const HRESULT kObjectWrongType = QRV_HR(0x80041105);
const HRESULT kInvalidEmbeddedType = QRV_HR(0x8004114D);
const HRESULT kIterationAborted = QRV_HR(0x800423FC);
const HRESULT kXMLSyntaxError = QRV_HR(0x80043038);
const HRESULT kParamNotFound = QRV_HR(0x80020004);

// OBJSVR_E_INVALID_EMBEDDED_TYPE naming the refused type.
HRESULT hInvalidType(int iType);
}  // namespace QRVEmbeddedFolderShared
