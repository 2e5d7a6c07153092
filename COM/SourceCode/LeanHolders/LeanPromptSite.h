// A prompt site: the place in a definition where a prompt stands instead of a
// value. The site keeps a counted pointer to a prompt instance of its
// governing object, so that every site of one object asking the same prompt
// shares one instance and one answer. LeanPromptToPromptSite also keeps the
// instance that was bound before a prompt answered by another prompt replaced it.
#pragma once

#include "COM/AtlBase.h"
#include "COM/ComTypes.h"
#include "KBase/String.h"

namespace KGenerics {
class Node;
class Map;
}  // namespace KGenerics
namespace KHolder {
class Context;
}
namespace KSerialization {
class WriteBlockStream;
class ReadBlockStream;
}  // namespace KSerialization
namespace KCOMShared {
class CQRVReferenceKey;
}
namespace MSXML20 {
class IXMLDOMNodeList;
}
struct StreamSize;
class CQRVGovernor;
class CQRVPromptInstance;
class CQRVPromptInstances;
class CQRVReadArchive;
class CQRVWriteArchive;
class ICQRVPrompt;
class ICQRVXMLContext;
class IDispatch;
class IQRVPrompt;
class PopulationContext;

// Errors of the prompt sites.
inline constexpr HRESULT OBJSVR_E_NO_PROMPT_TYPE = static_cast<HRESULT>(0x80041136);
inline constexpr HRESULT OBJSVR_E_CONFLICTS_PROMPT_TYPE = static_cast<HRESULT>(0x80041137);
inline constexpr HRESULT RESSVR_E_NOT_PROMPTABLE = static_cast<HRESULT>(0x800411AD);
inline constexpr HRESULT QRVCOM_E_NESTED_PROMPT_TO_PROMPT = static_cast<HRESULT>(0x80042345);

// Archive blocks of the legacy collection form.
inline constexpr short QrvBlockPromptDefn = 125;
inline constexpr short QrvBlockDormantPrompts = 299;

// Tree members holding the canceled flags and the outer instance.
inline constexpr int kLeanCanceledPromptsMember = 0x1FFFFFFD;
inline constexpr int kLeanOuterPromptMember = 0x1FFFFFFE;

class LeanPromptSite {
 public:
  // Reads the "prompt_instances" element's children one by one.
  class XMLReader {
   public:
    XMLReader() = default;
    ~XMLReader();
    XMLReader(const XMLReader&) = delete;
    XMLReader& operator=(const XMLReader&) = delete;

    HRESULT Init(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext);
    // Whether a child is left to read.
    bool HasNext() const { return mNext < mCount; }
    // The next child's location and instance (counted for the caller, or
    // null); S_FALSE for a child that names no prompt.
    HRESULT GetNext(int& orLocation, CQRVPromptInstance*& orInstance);

   private:
    ICQRVXMLContext* mpXMLContext = nullptr;
    CQRVGovernor* mpGovernor = nullptr;
    CQRVPromptInstances* mpInstances = nullptr;
    // Keeps the collection (and so its object) alive while reading.
    CComPtr<IUnknown> mInstancesPtr;
    CComPtr<MSXML20::IXMLDOMNodeList> mChildrenPtr;
    long mCount = 0;
    long mNext = 0;
  };

  HRESULT get_Prompt(KHolder::Context* ipContext, IQRVPrompt** oppPrompt) const;
  HRESULT put_Prompt(KHolder::Context* ipContext, CQRVGovernor* ipGovernor, IQRVPrompt* ipPrompt, int iValidTypes);
  HRESULT put_PromptNS(KHolder::Context* ipContext, CQRVGovernor* ipGovernor, ICQRVPrompt* ipPrompt, int iValidTypes,
                       bool iUpdateExisting);
  void Clear();
  void Populate(PopulationContext& irContext, const LeanPromptSite& irSource);

  // The checks of the owners' prompt-site walks: S_OK when the site is
  // concerned, S_FALSE when not.
  HRESULT CheckSubstitution(int iCount, ICQRVPrompt** ippQuestions, VARIANT* opAnswer) const;
  HRESULT hCheckWakenInner(CQRVGovernor* ipGovernor, ICQRVPrompt* ipDormant, CQRVPromptInstance* ipInstance,
                           bool& orWasCanceled, bool& orLastInstance);
  HRESULT hCheckRemove(ICQRVPrompt* ipPrompt, CQRVPromptInstance*& iorInstance, bool& orWasCanceled);
  HRESULT get_TextC(bool iFromExtended, BSTR* opText) const;
  static HRESULT hIsHierOrElemPromptInTemplate(CQRVGovernor* ipGovernor, ICQRVPrompt* ipPrompt, bool& orFlag);

  // Block stream: the owner keeps the has-instance and canceled bits.
  void Write(KSerialization::WriteBlockStream& irStream) const;
  void Size(StreamSize& irSize) const;
  // False (nothing bound) for a negative index; an index outside the
  // collection leaves the site unbound. Stream failures are thrown.
  bool ReadInstance(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream);

  void WriteTree(KGenerics::Node* ipNode) const;
  void ReadTree(KGenerics::Map* ipMap);

  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag,
                   IDispatch** oppNode = nullptr) const;
  HRESULT ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag,
                  IDispatch** oppNode = nullptr);
  void WriteJSON(KBase::String& ioText, const wchar_t* ipName, bool iFirst, const wchar_t* ipOuterIndex) const;

  HRESULT WriteToXMLAsCollection(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext) const;
  HRESULT LoadFromXMLAsCollection(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext);

  HRESULT WriteDefnToArchiveAsCollection(CQRVWriteArchive* ipArchive) const;
  static HRESULT hReadDefnFromArchive(CQRVGovernor* ipGovernor, CQRVReadArchive* ipArchive, int iCount,
                                      CQRVPromptInstance** oppInstances);
  static HRESULT hReadInstances(CQRVReadArchive* ipArchive, CQRVPromptInstances* ipInstances, int iCount,
                                CQRVPromptInstance** oppInstances);
  HRESULT ReadDefnFromArchiveAsCollection(CQRVGovernor* ipGovernor, CQRVReadArchive* ipArchive);

  bool IsActive() const;
  bool IsCanceled() const { return mCanceled; }

  CQRVPromptInstance* mpInstance = nullptr;
  bool mCanceled = false;

 protected:
  static HRESULT hWriteToXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                             CQRVPromptInstance* ipInstance, int iLocation);
  static HRESULT hCollectionElement(ICQRVXMLContext* ipContext, IDispatch** oppElement);
};

class LeanPromptToPromptSite : public LeanPromptSite {
 public:
  void Clear();
  HRESULT MakeDormant();
  HRESULT SubstitutePromptToPrompt(KHolder::Context* ipContext, CQRVGovernor* ipGovernor,
                                   KCOMShared::CQRVReferenceKey& irPromptKey, int iValidTypes);
  void ReadOuterInstance(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream);
  void WriteTree(KGenerics::Node* ipNode) const;
  void ReadTree(CQRVGovernor* ipGovernor, KGenerics::Map* ipMap);
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag) const;
  void WriteJSON(KBase::String& ioText, const wchar_t* ipName, bool iFirst) const;
  HRESULT WriteToXMLAsCollection(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext) const;
  HRESULT LoadFromXMLAsCollection(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext);

  CQRVPromptInstance* mpOuterInstance = nullptr;

 private:
  void hBindOuter(CQRVGovernor* ipGovernor, int iIndex);
};
