// What populate, the visitors and the holders need of the object model. The
// object model's own faces come from their homes; what has no home of its own
// yet (the evaluation order of template components, the object context that
// makes objects during a deep copy, the grouped-object set) is declared here.
// Sources that use the first-class object or prompt instances include
// QRVObject/QRVObjectInfo.h and QRVPrompt/PromptInstances.h.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"
#include "QRVIncludes/ICQRVObjectContextMemberServices.h"
#include "QRVIncludes/ICQRVObjectInfo.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "QRVObject/ObjectModelForward.h"

class CQRVPromptInstance;
class CQRVPromptInstances;
class CQRVApplyOrder;
class PopulationContext;

// The concrete first-class object behind its internal face: every
// ICQRVObjectInfo is a CQRVObjectInfo. Null for null.
CQRVObjectInfo* hObjectInfoFromInterface(ICQRVObjectInfo* ipObject);

// The locale in which the user (the connection's when null) sees the objects
// of the source: the base answer of CQRVObjectInfo::GetEffectiveLocale.
// Throws the disconnection exception without a source or content source.
int hSourceEffectiveLocale(CQRVObjectServer* ipSource, IQRVUserRuntime* ipUserRuntime);

// The evaluation order of a template's components.
class CQRVApplyOrder {
 public:
  virtual ~CQRVApplyOrder() = default;
  virtual int GetPosition(int iKey) = 0;
  virtual int SetPosition(int iKey, int iPosition) = 0;
  virtual void UnRegisterKey(int iKey) = 0;
};

// The object context that owns objects made during a deep copy; reached from
// an object's owning context by QueryInterface.
class ICQRVObjectContext : public IUnknown {
 public:
  // A new object of the type in the project, under the given id or a new one
  // (null id); handed out with a reference.
  virtual HRESULT CreateObject(EnumQRVObjectType iType, const GUID& irProjectID, const GUID* ipID,
                               CQRVObjectInfo** oppObject) = 0;
};
QRV_DECLARE_IID(ICQRVObjectContext, IID_ICQRVObjectContext);

// A set of objects grouped by type, as far as its XML writer needs it.
class ICQRVExtendedType : public IUnknown {
 public:
  virtual HRESULT Count(int* opCount) = 0;
  // 1-based; the object with a reference added.
  virtual HRESULT GetItem(int iIndex, ICQRVObjectInfo** oppObject) = 0;
};
