// Reduces a variant handed in as an index or item spec to the few types the
// collections look at: text (VT_BSTR), a 32-bit integer (VT_I4), an object
// (VT_UNKNOWN).
#pragma once

#include "COM/ComTypes.h"

namespace KCOMShared {

// Copies ipIn into opCopy (cleared, as VariantCopy does), following a
// by-reference value, VT_VARIANT|VT_BYREF included, one level. With iReduce:
// the integer types and whole-valued VT_R4/VT_R8 values within the 32-bit
// range become VT_I4, and VT_DISPATCH becomes VT_UNKNOWN (same pointer and
// reference); values outside the range and every other type stay as they
// are. Without iReduce only the reference is followed.
// A null argument, a by-reference value with a null pointer, a reference to a
// reference or a type no variant can hold: E_INVALIDARG, opCopy untouched.
// A copy that cannot be made answers its failure. ipIn may be opCopy itself.
QRV_EXPORT HRESULT SimplifyVariant(const VARIANT* ipIn, VARIANT* opCopy, bool iReduce);

}  // namespace KCOMShared
