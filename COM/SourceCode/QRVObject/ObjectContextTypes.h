// Which object types an owning object context answers for itself. Belongs
// with the shared COM helpers; lives here until those carry it.
#pragma once

#include "QRVIncludes/ObjectModelTypes.h"

namespace KCOMShared {

// Objects of a project: the ones a session's object context makes and holds.
// Configuration objects and the reserved type are always looked up elsewhere.
bool IsObjectContextType(EnumQRVObjectType iType);

}  // namespace KCOMShared
