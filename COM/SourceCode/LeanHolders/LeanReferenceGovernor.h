// What the reference holders ask of the governing first-class object. Kept
// apart so that the holders see the object model only through these calls.
#pragma once

#include "COM/ComTypes.h"
#include "QRVIncludes/ObjectModelTypes.h"

class CQRVGovernor;

namespace LeanHolders {

// The project id of the governing object's state half; null without one.
GUID GovernorProjectID(CQRVGovernor* ipGovernor);
// The governing object's own id when it is a project, else GovernorProjectID.
GUID GovernorVisitProjectID(CQRVGovernor* ipGovernor);
// GovernorProjectID, asked of the container when the governing object is embedded.
GUID GovernorTreeProjectID(CQRVGovernor* ipGovernor);
// Our container: the governing object, or its container when it is embedded.
// False (and null, 0) when it cannot be reached.
bool GovernorOurContainer(CQRVGovernor* ipGovernor, GUID& orID, EnumQRVObjectType& orType);
// Records a metadata dependent on the governing object's state half.
void GovernorAddDependent(CQRVGovernor* ipGovernor, const GUID& irID, EnumQRVObjectType iType,
                          const GUID& irProjectID);

}  // namespace LeanHolders
