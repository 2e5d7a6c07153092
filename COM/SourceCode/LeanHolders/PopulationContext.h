// Deep copy with reference remapping: one context per populate decides where
// each reference and prompt instance of the source points in the destination.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "KBase/Allocator.h"
#include "KBase/String.h"
#include "LeanHolders/ReferenceKey.h"

class IQRVPopulationStrategist;

enum EnumPopulationContextFlags : int {
  POPULATION_CONTEXT_SUBTREE = 1,
  POPULATION_CONTEXT_TREE = 2,
  POPULATION_CONTEXT_ALL = 3,
  POPULATION_CONTEXT_MASK = 15,
};

enum EnumQRVPopulationStrategy : int {
  QrvPopulationReserved = 0,
  QrvPopulationDoNotCopy = 1,
  QrvPopulationEmbed = 2,
  QrvPopulationEmbedIdentical = 3,
  QrvPopulationCopy = 4,
  QrvPopulationCopyIfManaged = 5,
  QrvPopulationAsk = 6,
  QrvPopulationEmbedLegacy = 7,
  QrvPopulationSetToNull = 8,
};

enum EnumQRVKeyGenerationApproach : int {
  QRVKeyGenerationApproachReserved = 0,
};

namespace KCOMShared {
// The strategist object shared with the caller of a populate: target keys
// chosen in advance, and the pairs the copy made.
class CQRVPopulationStrategist : public IUnknown {
 public:
  // The strategy for one reference; internal is VARIANT_TRUE for an embedded one.
  virtual HRESULT Ask(const StructQRVObjectReference& irReference, VARIANT_BOOL iInternal,
                      EnumQRVPopulationStrategy* opStrategy) = 0;
  virtual HRESULT GetKeyGenerationApproach(EnumQRVKeyGenerationApproach* opApproach) = 0;
  virtual HRESULT GetNodeIdentifier(const wchar_t* ipOldKey, KBase::String& orNewKey) = 0;
  // S_OK with the target key, S_FALSE when none is known.
  virtual HRESULT FindTargetKey(const CQRVReferenceKey& irSource, CQRVReferenceKey& orTarget) = 0;
  virtual HRESULT put_ReferenceKeyPair(const CQRVReferenceKey& irSource, const CQRVReferenceKey& irTarget) = 0;
};
}  // namespace KCOMShared

class PopulationContext {
 public:
  class Strategist {
   public:
    virtual ~Strategist() = default;
    virtual EnumQRVPopulationStrategy Ask(const KCOMShared::CQRVReferenceKey& irKey, bool iInternal) = 0;
    // The shared strategist with a reference added; null and S_FALSE when none.
    virtual HRESULT get_Strategist(KCOMShared::CQRVPopulationStrategist** oppStrategist) = 0;
    virtual HRESULT GetKeyGenerationApproach(EnumQRVKeyGenerationApproach* opApproach) = 0;
    virtual HRESULT GetNodeIdentifier(const wchar_t* ipOldKey, KBase::String& orNewKey) = 0;
  };

  PopulationContext(KBase::Buffer* ipBuffer, int iCopyFlags, int iContextFlags,
                    EnumQRVPopulationStrategy iEmbeddedStrategy, EnumQRVPopulationStrategy iExternalStrategy,
                    Strategist* ipStrategist);
  PopulationContext(const PopulationContext&) = delete;
  PopulationContext& operator=(const PopulationContext&) = delete;

  HRESULT Initialize(ICQRVObjectInfo* ipSource, CQRVObjectInfo* ipDestination);

  HRESULT MapReferenceID(GUID& ioID, EnumQRVObjectType iType, int& ioQualities);
  HRESULT MapReferenceIDVoid(GUID& ioID, EnumQRVObjectType iType, int& ioQualities);
  HRESULT MapReferenceStructure(StructQRVObjectReference& ioReference);
  HRESULT MapReferenceStructureVoid(StructQRVObjectReference& ioReference);
  CQRVPromptInstance* MapPrompt(CQRVPromptInstance* ipSource);
  void MapApplyOrderKey(int iSourceKey, int& ioDestinationKey);

  HRESULT FinishObjectCopy();
  bool HasEmbeddedToCopy() const { return !mPendingCopyIDs.empty(); }
  HRESULT NextEmbeddedToCopy(ICQRVObjectInfo** oppObject, GUID* opNewID);
  HRESULT StartEmbeddedCopy(CQRVObjectInfo* ipCopy);

  CQRVGovernor* GetSourceGovernor() const;
  CQRVGovernor* GetDestinationGovernor() const;
  HRESULT GetNodeIdentifier(const wchar_t* ipOldKey, KBase::String& orNewKey);
  HRESULT GetKeyGenerationApproach(EnumQRVKeyGenerationApproach* opApproach);

  int GetCopyFlags() const { return mCopyFlags; }
  EnumQRVPopulationStrategy GetEmbeddedStrategy() const { return mEmbeddedStrategy; }
  HRESULT GetErrorCode() const { return mErrorCode; }
  // The error word that prompt-instance populate writes into.
  HRESULT& ErrorCode() { return mErrorCode; }

  typedef std::set<KCOMShared::CQRVReferenceKey*, KCOMShared::CQRVReferenceKey::Less,
                   KBase::Allocator<KCOMShared::CQRVReferenceKey*>>
      DependentSet;
  const DependentSet& GetDependents() const { return mDependents; }

  // Internal steps.
  HRESULT InsertMapEntry(const KCOMShared::CQRVReferenceKey* ipSource, const KCOMShared::CQRVReferenceKey* ipTarget);
  HRESULT FindTargetKey(const KCOMShared::CQRVReferenceKey* ipSource, KCOMShared::CQRVReferenceKey** oppTarget);
  HRESULT HandleExternalCopy(StructQRVObjectReference& ioReference, EnumQRVPopulationStrategy iStrategy);
  void CleanUp();

 private:
  typedef std::map<GUID, KCOMShared::CQRVReferenceKey*, std::less<GUID>,
                   KBase::Allocator<std::pair<const GUID, KCOMShared::CQRVReferenceKey*>>>
      KeyMap;
  typedef std::vector<CQRVPromptInstance*, KBase::Allocator<CQRVPromptInstance*>> InstanceVector;

  HRESULT hPrepareInstanceMap(bool iPartial);
  HRESULT hMakePromptKey(CQRVPromptInstance* ipInstance, StructQRVObjectReference& oKey);
  KCOMShared::CQRVReferenceKey* hNewKey(const StructQRVObjectReference& irFrom);
  void hAddDependent(const StructQRVObjectReference& irKey);
  const GUID& hProjectFor(int iQualities, const KCOMShared::CQRVReferenceKey& irContainer) const;
  EnumQRVPopulationStrategy hAsk(const KCOMShared::CQRVReferenceKey& irKey, bool iInternal);
  int hMode() const { return mContextFlags & POPULATION_CONTEXT_MASK; }

  int mCopyFlags;
  int mContextFlags;
  EnumQRVPopulationStrategy mEmbeddedStrategy;
  EnumQRVPopulationStrategy mExternalStrategy;
  EnumQRVPopulationStrategy mLegacyStrategy = QrvPopulationEmbed;
  Strategist* mpStrategist;
  CQRVObjectInfo* mpSource = nullptr;
  KCOMShared::CQRVReferenceKey mSourceContainerKey;
  ICQRVEmbeddedFolder* mpSourceFolder = nullptr;
  CQRVPromptInstances* mpSourcePrompts = nullptr;
  CQRVObjectInfo* mpDestination = nullptr;
  KCOMShared::CQRVReferenceKey mDestinationContainerKey;
  bool mCopyInDifferentContainer = true;
  CQRVPromptInstances* mpDestinationPrompts = nullptr;
  KeyMap mIDToKeyMap;
  std::vector<GUID, KBase::Allocator<GUID>> mPendingCopyIDs;
  DependentSet mDependents;
  InstanceVector mInstanceMap;
  InstanceVector mFreshInstances;
  KBase::Buffer* mpBuffer;
  HRESULT mErrorCode = 0;
};

// Makes one context and frees everything it allocated at once.
class PopulationContextFactory {
 public:
  PopulationContextFactory();
  ~PopulationContextFactory();
  PopulationContextFactory(const PopulationContextFactory&) = delete;
  PopulationContextFactory& operator=(const PopulationContextFactory&) = delete;

  HRESULT Make(CQRVObjectInfo* ipDestination, ICQRVObjectInfo* ipSource, int iCopyFlags, int iContextFlags,
               PopulationContext*& orContext);
  HRESULT Make(CQRVObjectInfo* ipDestination, ICQRVObjectInfo* ipSource, int iCopyFlags, int iContextFlags,
               EnumQRVPopulationStrategy iEmbeddedStrategy, EnumQRVPopulationStrategy iExternalStrategy,
               PopulationContext::Strategist* ipStrategist, PopulationContext*& orContext);

 private:
  struct BufferDeleter {
    void operator()(KBase::Buffer* ipBuffer) const;
  };
  std::unique_ptr<KBase::Buffer, BufferDeleter> mBufferPtr;
  PopulationContext* mpContext = nullptr;
};

// Answers one strategy for a list of object types and another for the rest.
class PopulationContextTypeStrategist : public PopulationContext::Strategist {
 public:
  typedef std::map<KBase::String, KBase::String> NodeIdentifierMap;

  // ipSpecialTypes: zero-terminated, not owned; a list starting with 0 is no list.
  PopulationContextTypeStrategist(const EnumQRVObjectType* ipSpecialTypes, EnumQRVPopulationStrategy iNormalStrategy,
                                  EnumQRVPopulationStrategy iSpecialStrategy);

  EnumQRVPopulationStrategy Ask(const KCOMShared::CQRVReferenceKey& irKey, bool iInternal) override;
  HRESULT get_Strategist(KCOMShared::CQRVPopulationStrategist** oppStrategist) override;
  HRESULT GetKeyGenerationApproach(EnumQRVKeyGenerationApproach* opApproach) override;
  HRESULT GetNodeIdentifier(const wchar_t* ipOldKey, KBase::String& orNewKey) override;

  HRESULT SetKeyGenerationApproach(EnumQRVKeyGenerationApproach iApproach);
  HRESULT put_MapOfNodeIdentifiers(const NodeIdentifierMap* ipMap);

 private:
  const EnumQRVObjectType* mpSpecialTypes;
  EnumQRVPopulationStrategy mNormalStrategy;
  EnumQRVPopulationStrategy mSpecialStrategy;
  EnumQRVKeyGenerationApproach mKeyGenerationApproach = QRVKeyGenerationApproachReserved;
  const NodeIdentifierMap* mpMapOfNodeIdentifiers = nullptr;
};

// Hands the questions of a populate to the strategist its caller supplied.
// A failing question is kept and answered as "do not copy"; the caller
// returns the kept error after an otherwise successful populate.
class PopulationContextICQRVStrategist : public PopulationContext::Strategist {
 public:
  // Takes a reference on the strategist (may be null).
  explicit PopulationContextICQRVStrategist(KCOMShared::CQRVPopulationStrategist* ipStrategist);
  ~PopulationContextICQRVStrategist() override;
  PopulationContextICQRVStrategist(const PopulationContextICQRVStrategist&) = delete;
  PopulationContextICQRVStrategist& operator=(const PopulationContextICQRVStrategist&) = delete;

  EnumQRVPopulationStrategy Ask(const KCOMShared::CQRVReferenceKey& irKey, bool iInternal) override;
  HRESULT get_Strategist(KCOMShared::CQRVPopulationStrategist** oppStrategist) override;
  HRESULT GetKeyGenerationApproach(EnumQRVKeyGenerationApproach* opApproach) override;
  HRESULT GetNodeIdentifier(const wchar_t* ipOldKey, KBase::String& orNewKey) override;
  HRESULT GetErrorCode() const { return mErrorCode; }

 private:
  HRESULT mErrorCode = 0;
  KCOMShared::CQRVPopulationStrategist* mpStrategist;
};

// Hands the questions of a populate to the strategist a public caller
// supplied, which sees each reference as a public object reference. Failures
// are kept as in the internal adapter; the public strategist has no shared
// strategist, key-generation approach or node identifiers to offer.
class PopulationContextIQRVStrategist : public PopulationContext::Strategist {
 public:
  // Takes a reference on the strategist (may be null).
  explicit PopulationContextIQRVStrategist(IQRVPopulationStrategist* ipStrategist);
  ~PopulationContextIQRVStrategist() override;
  PopulationContextIQRVStrategist(const PopulationContextIQRVStrategist&) = delete;
  PopulationContextIQRVStrategist& operator=(const PopulationContextIQRVStrategist&) = delete;

  EnumQRVPopulationStrategy Ask(const KCOMShared::CQRVReferenceKey& irKey, bool iInternal) override;
  HRESULT get_Strategist(KCOMShared::CQRVPopulationStrategist** oppStrategist) override;
  HRESULT GetKeyGenerationApproach(EnumQRVKeyGenerationApproach* opApproach) override;
  HRESULT GetNodeIdentifier(const wchar_t* ipOldKey, KBase::String& orNewKey) override;
  HRESULT GetErrorCode() const { return mErrorCode; }

 private:
  HRESULT mErrorCode = 0;
  IQRVPopulationStrategist* mpStrategist;
};
