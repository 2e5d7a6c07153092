// Internal helpers shared by the VARIANT and SAFEARRAY code of this library.
#pragma once

#include "COM/ComTypes.h"

namespace QrvCom {

// Whether vt names a variant type this layer handles (with its flags).
bool hIsValidVariantType(VARTYPE iVt);
// Whether iVt can be the element type of an array, and its element size.
bool hArrayElementSize(VARTYPE iVt, ULONG& orSize);
// A shallow copy of ipSrc with one level of VT_BYREF followed.
HRESULT hDerefView(const VARIANT* ipSrc, VARIANT* opView);
// A deep copy into an uninitialised opDest; opDest is VT_EMPTY on failure.
HRESULT hDeepCopy(VARIANT* opDest, const VARIANT* ipSrc);
// A copy of a BSTR with its embedded NULs; null stays null.
HRESULT hCopyBstr(BSTR iSrc, BSTR* opCopy);

}  // namespace QrvCom
