// What populate, the visitors and the holders need of the object model and of
// prompt instances, declared as narrow abstract faces. The object model and the
// prompt family implement them; tests implement doubles.
#pragma once

#include "COM/ComBase.h"
#include "COM/Unknwn.h"

namespace KBase {
class Buffer;
}
namespace KCOMShared {
class CQRVReferenceKey;
}
class CQRVObjectInfo;
class CQRVPromptInstances;
class CQRVApplyOrder;
class CQRVGovernor;
class CQRVObjectServer;
class IQRVUserRuntime;
class ICQRVEmbeddedFolder;
struct FormatIndexMaps;
class ICQRVObjectContext;
class ICQRVXMLContext;
class PopulationContext;

typedef GUID QRV_ID;

enum EnumQRVObjectType {
  QrvTypeReserved = 0,
  QrvTypePrompt = 10,
  QrvTypeShortcut = 18,
  QrvTypeFormat = 23,
  QrvTypeProject = 32,
  QrvTypeDocumentDefinition = 55,
  QrvTypeExternalShortcutTarget = 68,
};

// Flag words travel as int so that combinations need no casts.
enum EnumQRVSourceFlags : int {
  QrvSourceDefn = 1,
  QrvSourceTotalObject = 127,
  QrvSourceDoNotCache = 0x20000,
  QrvSourceCopyMakeDependents = 0x1000000,
  QrvSourceCopyWithExternalEmbeddedReference = 0x8000000,
  QrvSourceCopyIdentical = 0x40000000,
};

// Qualities stored by reference holders.
enum EnumQRVQualities : int {
  QrvQualitiesWeak = 2,
  QrvQualitiesEmbedded = 0x400,
  QrvQualitiesConfiguration = 0x4000,
};

enum EnumQRVReferenceQualities : int {
  QrvReferenceNoQualities = 0,
  QrvReferenceStrong = 1,
  QrvReferenceWeak = 2,
  QrvReferenceAnyStrength = 15,
  QrvReferenceSelf = 16,
  QrvReferenceOther = 32,
  QrvReferenceSelfOther = 48,
  QrvReferenceContainer = 256,
  QrvReferenceNotContainer = 512,
  QrvReferenceStandAlone = 768,
  QrvReferenceInternalEmbedded = 1024,
  QrvReferenceTargetInternal = 1280,
  QrvReferenceExternalEmbedded = 2048,
  QrvReferenceTargetExternal = 2560,
  QrvReferenceEmbedded = 3072,
  QrvReferenceAllEmbedding = 3840,
  QrvReferenceThisProject = 4096,
  QrvReferenceCrossProject = 8192,
  QrvReferenceConfiguration = 16384,
  QrvReferenceNotConfiguration = 32768,
  QrvReferenceAnyProject = 61440,
  QrvReferenceTargetContainer = 65536,
  QrvReferenceReplace = 131072,
  QrvReferenceInContainerObject = 262144,
  QrvReferenceInEmbeddedObjects = 524288,
  QrvReferenceSourceAllContainer = 786432,
  QrvReferenceBroken = 1048576,
};

enum EnumQRVObjectStateBits : int {
  QrvStateDefnLoaded = 1,
  QrvStateDirty = 0x200,
  QrvStateEmbedded = 0x8000,
};

struct StructQRVObjectReference {
  GUID mID;
  EnumQRVObjectType mType;
  GUID mProjectID;
  GUID mContainerID;
  EnumQRVObjectType mContainerType;
  int mQualities;
};

// The internal face of a first-class object, as far as this library uses it.
class ICQRVObjectInfo : public IUnknown {
 public:
  virtual HRESULT get_ID(GUID* opID) = 0;
  virtual HRESULT get_TypeNS(EnumQRVObjectType* opType) = 0;
  virtual HRESULT get_ProjectID(GUID* opProjectID) = 0;
  // The container of an embedded object with a reference added; null otherwise.
  virtual HRESULT get_Container(ICQRVObjectInfo** oppContainer) = 0;
  // The folder of embedded objects with a reference added; may be null.
  virtual HRESULT get_Embedded(ICQRVEmbeddedFolder** oppFolder) = 0;
  virtual HRESULT get_IsManagedNS(bool* opManaged) = 0;
  virtual HRESULT put_IsManagedNS(bool iManaged) = 0;
  virtual HRESULT FindReferenceFromObject(const StructQRVObjectReference& irReference, int iFlags,
                                          ICQRVObjectInfo** oppObject) = 0;
  // The prompt-instance collection (no reference), created when asked; may be none.
  virtual HRESULT GetPromptInstancesC(CQRVPromptInstances** oppInstances, bool iCreate, bool iFlag) = 0;
  // The owning object context with a reference added; null when not owned.
  virtual HRESULT get_OwningContext(ICQRVObjectContext** oppContext) = 0;
  // Writes the object's reference element, handed out unattached.
  virtual HRESULT SaveRefToXMLDOM(ICQRVXMLContext* ipContext, int iFlags, IDispatch** oppNode) = 0;
  // The concrete object behind this face.
  virtual CQRVObjectInfo* GetObjectInfo() = 0;
  // The maps, shared by all holders of the object, that turn legacy
  // format-object references into format collection indices; none by default.
  virtual FormatIndexMaps* GetFormatIndexMap() { return nullptr; }
};

class CQRVObjectInfo : public ICQRVObjectInfo {
 public:
  virtual CQRVGovernor* GetGovernorFace() = 0;
  // The evaluation order of the object's template components; may be none.
  virtual CQRVApplyOrder* GetApplyOrder() = 0;
  // Populates the definition from the source through the context.
  virtual HRESULT hPopulateImpl(ICQRVObjectInfo* ipSource, int iCopyFlags, PopulationContext* ipContext,
                                bool iPrimaryTranslation) = 0;
  // Copies the embedded objects still pending in the context.
  virtual HRESULT hPopulateEmbedded(PopulationContext* ipContext) = 0;
  // What the translated-string rules read. The defaults describe an object
  // without a source, which the rules treat as disconnected.
  virtual CQRVObjectServer* GetSource() { return nullptr; }
  virtual KBase::Buffer* GetBuffer() { return nullptr; }
  virtual EnumQRVObjectType getType() { return QrvTypeReserved; }
  // The primary locale stored in the object (the container's for an embedded one).
  virtual int GetStoredPrimaryLocale() { return 0; }
  // The locale in which the user (the connection's when null) sees the object.
  virtual int GetEffectiveLocale(IQRVUserRuntime* ipUserRuntime);
  // What the guarded translated-string accessors read for messages and keys.
  // The locale the object uses for a purpose (1 messages, 4 interface).
  virtual HRESULT get_Locale(IQRVUserRuntime* ipUserRuntime, int iLocaleFor, int* opLocale) {
    return *opLocale = GetEffectiveLocale(ipUserRuntime), S_OK;
  }
  // The object's name, may be null.
  virtual HRESULT get_NameNS(BSTR* opName) { return *opName = nullptr, S_OK; }
  // Stores in every translated string of the object its member-index and
  // semantic-tag paths.
  virtual void InitializeMultilingualStringKeys() {}
};

// The object context that owns objects made during a deep copy.
class ICQRVObjectContext : public IUnknown {
 public:
  // A new object of the type in the project, under the given id or a new one
  // (null id); handed out with a reference.
  virtual HRESULT CreateObject(EnumQRVObjectType iType, const GUID& irProjectID, const GUID* ipID,
                               CQRVObjectInfo** oppObject) = 0;
};

class ICQRVEmbeddedFolder : public IUnknown {
 public:
  virtual HRESULT Count(int* opCount) = 0;
  // 1-based; the object with a reference added.
  virtual HRESULT Item(int iIndex, ICQRVObjectInfo** oppObject) = 0;
  // Any type when the type is 0; null when absent.
  virtual HRESULT FindObject(const GUID& irID, EnumQRVObjectType iType, ICQRVObjectInfo** oppObject) = 0;
};

class CQRVSecondClassObject {
 public:
  virtual ~CQRVSecondClassObject() = default;
  virtual void SetDeleted() = 0;
};

class CQRVGovernor {
 public:
  virtual ~CQRVGovernor() = default;
  virtual KBase::Buffer* GetBuffer() = 0;
  virtual CQRVObjectInfo* GetInfo() = 0;
  virtual void MakeZombie(CQRVSecondClassObject* ipPart, bool iSafeToDelete) = 0;
};

class CQRVPromptInstance : public CQRVSecondClassObject {
 public:
  int mRefCount = 0;
  bool mIsDormant = false;
  bool mIsLocked = false;
  int mIndex = 0;
  CQRVPromptInstances* mpParent = nullptr;

  virtual int MyAddRef() = 0;
  virtual HRESULT MyRelease(bool iDelete) = 0;
  virtual void LeanClear() = 0;
  virtual void Populate(HRESULT& ioResult, PopulationContext& irContext, CQRVPromptInstance* ipSource) = 0;
  virtual int GetPromptType() = 0;
  // The prompt reference: prompt id, its container and its holder qualities.
  virtual void GetPromptReference(GUID& oID, GUID& oContainerID, EnumQRVObjectType& oContainerType,
                                  int& oQualities) = 0;
  virtual CQRVGovernor* GetGovernor() = 0;
};

class CQRVPromptInstances {
 public:
  virtual ~CQRVPromptInstances() = default;
  virtual int Count() = 0;
  // 0-based position.
  virtual CQRVPromptInstance* GetInstance(int iIndex) = 0;
  virtual CQRVPromptInstance* MakeInstance(const KCOMShared::CQRVReferenceKey& irKey, int iPromptType) = 0;
  virtual CQRVPromptInstance* SearchInstance(const GUID& irPromptID) = 0;
  virtual void AttachInstance(CQRVPromptInstance* ipInstance) = 0;
  virtual void LeanReset() = 0;
  virtual CQRVGovernor* GetGovernor() = 0;
};

class CQRVApplyOrder {
 public:
  virtual ~CQRVApplyOrder() = default;
  virtual int GetPosition(int iKey) = 0;
  virtual int SetPosition(int iKey, int iPosition) = 0;
  virtual void UnRegisterKey(int iKey) = 0;
};

// A set of objects grouped by type, as far as its XML writer needs it.
class ICQRVExtendedType : public IUnknown {
 public:
  virtual HRESULT Count(int* opCount) = 0;
  // 1-based; the object with a reference added.
  virtual HRESULT GetItem(int iIndex, ICQRVObjectInfo** oppObject) = 0;
};
