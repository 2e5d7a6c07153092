#include "QRVObject/ObjectContextTypes.h"

#include "QRVObject/ReferenceKeySet.h"

namespace KCOMShared {

bool IsObjectContextType(EnumQRVObjectType iType) {
  return iType != QrvTypeReserved && ObjectLevelFromType(iType) != QrvObjectLevelConfiguration;
}

}  // namespace KCOMShared
