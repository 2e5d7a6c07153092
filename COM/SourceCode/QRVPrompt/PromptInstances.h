// The prompt instances of one object: a part governed by the object that
// keeps, in the governor's buffer, the instances of the prompts the
// definition answers, in order. Populate maps, makes and attaches instances;
// the object locks them around a definition write and lean-destructs them.
#pragma once

#include <vector>

#include "KBase/Allocator.h"
#include "KBase/String.h"
#include "QRVIncludes/ObjectModelTypes.h"
#include "QRVIncludes/PromptInterfaces.h"
#include "QRVObject/QRVSecondClassObject.h"

namespace KCOMShared {
class CQRVReferenceKey;
}
class PopulationContext;
class CQRVReadArchive;
class CQRVWriteArchive;
struct StreamSize;
namespace KSerialization {
class ReadBlockStream;
class WriteBlockStream;
}  // namespace KSerialization
namespace KGenerics {
class Node;
class Map;
}  // namespace KGenerics
class CQRVPromptInstances;
class CQRVUserRuntime;
class ICQRVResolutionWorkspace;
class ICQRVXMLContext;

class IQRVPrompts : public IDispatch {};
QRV_DECLARE_IID(IQRVPrompts, IID_IQRVPrompts);
class ICQRVPrompts : public IUnknown {};
QRV_DECLARE_IID(ICQRVPrompts, IID_ICQRVPrompts);

// One prompt as an object's definition holds it: which prompt, in which
// container, with which holder qualities, and its place in the collection.
// An instance is itself a prompt: sites hand it out as the prompt they hold.
// Stand-in for the prompt family's instance: reference, type, dormancy; lacks value set, reuse, merge, title, meaning.
class CQRVPromptInstance : public CQRVSecondClassObject, public ICQRVPrompt, public IDispatchImpl<IQRVPrompt> {
 public:
  BEGIN_COM_MAP(CQRVPromptInstance)
    COM_INTERFACE_ENTRY(ICQRVGovernor)
    COM_INTERFACE_ENTRY(ICQRVPrompt)
    COM_INTERFACE_ENTRY(IQRVPrompt)
    COM_INTERFACE_ENTRY2(IDispatch, IQRVPrompt)
  END_COM_MAP()

  explicit CQRVPromptInstance(CQRVGovernor* ipGovernor) noexcept : CQRVSecondClassObject(ipGovernor) {}

  // The holds of the definition parts that point at the instance; no
  // ownership: the instance lives in the governor's buffer.
  virtual int MyAddRef();
  virtual HRESULT MyRelease(bool iDelete);
  // Forgets the prompt reference and the flags.
  virtual void LeanClear();
  // Takes over the source instance's prompt type and dormancy; the prompt
  // reference itself was mapped when the instance was made.
  virtual void Populate(HRESULT& ioResult, PopulationContext& irContext, CQRVPromptInstance* ipSource);
  virtual int GetPromptType();
  HRESULT get_PromptObjectType(EnumQRVPromptObjectType* opType) override;
  // The stored prompt type and dormancy; the position counted from 1 after
  // the definition check; the prompt object as the governing object finds it.
  HRESULT get_PromptTypeNS(EnumQRVPromptType* opType) override;
  HRESULT get_IsDormantNS(VARIANT_BOOL* opDormant) override;
  HRESULT put_IsDormantNS(VARIANT_BOOL iDormant) override;
  HRESULT get_IndexNS(int* opIndex) override;
  HRESULT get_Info(ICQRVObjectInfo** oppObject) override;
  // The prompt reference: prompt id, its container and its holder qualities.
  virtual void GetPromptReference(GUID& oID, GUID& oContainerID, EnumQRVObjectType& oContainerType,
                                  int& oQualities);
  // Nothing of an instance lies outside the buffer.
  void LeanDestruct() override {}
  // Hands the workspace what the prompt depends on; failures are left in
  // ioResult. Nothing by default.
  virtual void IteratePromptDependents(HRESULT& ioResult, ICQRVResolutionWorkspace* ipWorkspace);
  // Writes "prompt_instance" under ipElement: the prompt reference, the
  // prompt type and, when dormant, "ido".
  virtual HRESULT WriteToXML(ICQRVXMLContext* ipXMLContext, IDispatch* ipElement);

  // Sets the prompt reference from a reference key and the prompt type.
  void SetPromptReference(const KCOMShared::CQRVReferenceKey& irKey, int iPromptType);
  // Sets the stored fields as a persistence form wrote them.
  void RestoreReference(const GUID& irID, const GUID& irContainerID, EnumQRVObjectType iContainerType,
                        int iQualities, int iPromptType);

  int mRefCount = 0;
  bool mIsDormant = false;
  bool mIsLocked = false;
  int mIndex = 0;
  CQRVPromptInstances* mpParent = nullptr;

 protected:
  GUID mPromptID = GUID_NULL;
  GUID mContainerID = GUID_NULL;
  EnumQRVObjectType mContainerType = QrvTypeReserved;
  int mQualities = 0;
  int mPromptType = 0;
};

// Stand-in for the prompt family's collection: its block, archive and tree layouts are its own, not that family's.
class CQRVPromptInstances : public CQRVSecondClassObject, public IDispatchImpl<IQRVPrompts>, public ICQRVPrompts {
 public:
  BEGIN_COM_MAP(CQRVPromptInstances)
    COM_INTERFACE_ENTRY(IQRVPrompts)
    COM_INTERFACE_ENTRY(ICQRVPrompts)
    COM_INTERFACE_ENTRY2(IDispatch, IQRVPrompts)
  END_COM_MAP()

  // The list lives in the governor's buffer (on the heap without one).
  explicit CQRVPromptInstances(CQRVGovernor* ipGovernor);

  // Lean-destructs every attached instance.
  void LeanDestruct() override;
  // Sets, and clears last first, every instance's locked flag.
  HRESULT LockInstances();
  HRESULT UnlockInstances();

  int Count() const noexcept { return static_cast<int>(mInstances.size()); }
  // 0-based; null outside the collection.
  CQRVPromptInstance* GetInstance(int iIndex) const noexcept;
  // A new instance for the prompt the key names, made in the governor's
  // buffer and not yet attached.
  virtual CQRVPromptInstance* MakeInstance(const KCOMShared::CQRVReferenceKey& irKey, int iPromptType);
  // The attached instance of the prompt; null when there is none.
  CQRVPromptInstance* SearchInstance(const GUID& irPromptID);
  // Finds the prompt's instance or attaches a new one, marks the governing
  // object dirty and gives the instance with one count added. The prompt is
  // a prompt object, or an instance (of this or another collection).
  HRESULT AddInstanceC(ICQRVPrompt* ipPrompt, CQRVPromptInstance** oppInstance, bool* opIsNew);
  // The instance at a position counted from 1; E_INVALIDARG (out null)
  // outside the collection.
  HRESULT Item(int iPosition, CQRVPromptInstance** oppInstance) const;
  // Appends the instance and gives it its place.
  void AttachInstance(CQRVPromptInstance* ipInstance);
  // Detaches every instance; the detached ones are parked with the governor,
  // since holders may still point at them.
  void LeanReset();
  // Detaches, last first, every instance that nobody holds any more; the
  // others keep their order and are numbered again.
  void CleanUp();
  // Passes the workspace to every instance in order.
  void IteratePromptDependents(HRESULT& ioResult, ICQRVResolutionWorkspace* ipWorkspace);
  // Writes "prompt_instances" with its count "cn" and every instance under
  // the context's current node; nothing when there are no instances.
  HRESULT WriteToXML(ICQRVXMLContext* ipXMLContext);
  // Reads "prompt_instances" (ipElement) back: its "cn" must match its
  // "prompt_instance" children. The instances are replaced only when the
  // whole element reads.
  HRESULT LoadFromXML(ICQRVXMLContext* ipXMLContext, IDispatch* ipElement);
  // The member ipName: the count "cn" and one object per instance.
  void WriteJSON(KBase::String& ioText, CQRVUserRuntime* ipRuntime, int iXMLFlags, const wchar_t* ipName, bool iFirst,
                 bool iBase) const;
  // Block 12161 with the count and every instance (prompt reference, prompt
  // type, dormancy, the number of sites holding it); reading replaces the
  // instances. Stream failures are thrown.
  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  // Mobile form: block 12161 with the count, then per
  // instance a block 12161 with the prompt type, prompt id, container id,
  // container type, qualities, [the value set's mobile form], use count,
  // reuse, merged, dormant, title and meaning. The stand-in instance keeps
  // no value set, reuse, merge, title or meaning: it writes no value set and
  // 0, false and empty texts for the others, and drops them on reading.
  // Reading replaces the instances and stores the fields as read. Stream
  // failures are thrown.
  void WriteMobile(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime* ipRuntime, int iFlags) const;
  void ReadMobile(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime* ipRuntime, int iFlags);
  // The same fields in the archive form, the count first.
  HRESULT WriteDefnToArchive(CQRVWriteArchive* ipArchive) override;
  HRESULT ReadDefnFromArchive(CQRVReadArchive* ipArchive) override;
  // The same fields in the generic tree: a vector under iIndex with one
  // structure per instance. Reading replaces the instances; a missing or
  // foreign node leaves none, a malformed entry is E_INVALIDARG.
  void WriteTree(KGenerics::Node* ipNode, int iIndex) const;
  HRESULT ReadTree(KGenerics::Map* ipMap, int iIndex);

 private:
  std::vector<CQRVPromptInstance*, KBase::Allocator<CQRVPromptInstance*>> mInstances;
};
