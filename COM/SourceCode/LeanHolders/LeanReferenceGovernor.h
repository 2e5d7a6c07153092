// What the reference holders ask of the governing first-class object. Kept
// apart so that the holders see the object model only through these calls.
#pragma once

#include "COM/AtlBase.h"
#include "COM/ComTypes.h"
#include "QRVIncludes/ObjectModelTypes.h"

class CQRVGovernor;
class ICQRVXMLContext;
class IDispatch;
namespace KHolder {
class Context;
}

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

// Our container's id through the holder context: the governing object, or
// the object holding it when it is embedded. The first failure is answered.
HRESULT OurContainerID(KHolder::Context* ipContext, GUID& orID);
// The configuration bit of stored qualities follows the project, or the
// level of the type.
void ApplyConfigurationRule(int& ioQualities, const GUID* ipProjectID, EnumQRVObjectType iType);
// The element selected by the tag under a DOM node; S_FALSE when absent.
HRESULT SelectElement(ICQRVXMLContext* ipContext, IDispatch* ipNode, const wchar_t* ipTag,
                      CComPtr<IDispatch>& orElement);
// A present, parsable id text.
bool ParseIDText(const VARIANT& irValue, GUID& orID);

}  // namespace LeanHolders
