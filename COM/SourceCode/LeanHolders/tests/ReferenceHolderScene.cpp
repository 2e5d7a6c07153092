#include "LeanHolders/tests/ReferenceHolderScene.h"

#include "LeanHolders/tests/Fakes.h"
#include "ObjectServer/ObjectServerModule.h"

namespace RefScene {

GUID ID(uint32_t iValue) { return Fakes::MakeID(iValue); }
GUID Project() { return ID(0x9001); }

namespace {

// A state half that notes the metadata dependents it is given.
class RecordingState : public QRVObjectTesting::StateObjectDouble {
 public:
  RecordingState() : StateObjectDouble(nullptr) {}
  HRESULT AddDependentEx(const GUID& irID, EnumQRVObjectType iType, const GUID& irProjectID) override {
    if (irID != GUID_NULL) mDependents.push_back({irID, iType, irProjectID});
    return S_OK;
  }
  std::vector<Dependent> mDependents;
};

// A fake object whose state half records dependents.
class RecordingObject : public Fakes::FakeObject {
 public:
  RecordingObject(const GUID& irID, EnumQRVObjectType iType, const GUID& irProject)
      : FakeObject(irID, iType, irProject), mpOriginal(mInfo) {
    mRecording.mProjectID = irProject;
    mInfo = &mRecording;
  }
  ~RecordingObject() override { mInfo = mpOriginal; }
  RecordingState mRecording;
  CQRVObjectBase* mpOriginal;
};

}  // namespace

struct Scene::Impl {
  Impl() {
    ObjectServer::gModuleMainPtr.Attach();
    mInOwner.mpContainer = &mOwner;
    mOwner.mFolder.mItems.push_back(&mInOwner);
    mInOther.mpContainer = &mOther;
    mOther.mFolder.mItems.push_back(&mInOther);
    mInSource.mpContainer = &mSource;
    mSource.mFolder.mItems.push_back(&mInSource);
    for (Fakes::FakeObject* lp : {static_cast<Fakes::FakeObject*>(&mOwner), &mOther, &mSource})
      lp->SetState(lp->GetState() | QrvStateDefnLoaded);
  }
  ~Impl() { ObjectServer::gModuleMainPtr.Detach(); }

  RecordingObject mOwner{ID(kOwner), kReport, Project()};
  Fakes::FakeObject mOther{ID(kOther), kReport, Project()};
  Fakes::FakeObject mSource{ID(kSource), kReport, Project()};
  Fakes::FakeObject mInOwner{ID(kInOwner), kMetric, Project()};
  Fakes::FakeObject mInOther{ID(kInOther), kMetric, Project()};
  Fakes::FakeObject mInSource{ID(kInSource), kMetric, Project()};
  Fakes::FakeObject mStandAlone{ID(kStandAlone), kFilter, Project()};
  Fakes::FakeContext mContext{&mOwner};
  PopulationContextFactory mFactory;
};

Scene::Scene() : mpImpl(std::make_unique<Impl>()) {}
Scene::~Scene() = default;

KHolder::Context* Scene::Context() { return &mpImpl->mContext; }
CQRVGovernor* Scene::Governor() { return &mpImpl->mOwner; }
CQRVGovernor* Scene::SourceGovernor() { return &mpImpl->mSource; }

ICQRVObjectInfo* Scene::Object(SceneID iID) {
  switch (iID) {
    case kSource: return &mpImpl->mSource;
    case kOwner: return &mpImpl->mOwner;
    case kOther: return &mpImpl->mOther;
    case kInOwner: return &mpImpl->mInOwner;
    case kInOther: return &mpImpl->mInOther;
    case kInSource: return &mpImpl->mInSource;
    case kStandAlone: return &mpImpl->mStandAlone;
  }
  return nullptr;
}

void Scene::EmbedOwnerInOther() {
  mpImpl->mOwner.SetState(mpImpl->mOwner.GetState() | QrvStateEmbedded);
  mpImpl->mOwner.mpContainer = &mpImpl->mOther;
}

void Scene::SetDefnLoaded(bool iLoaded) {
  for (Fakes::FakeObject* lp : {static_cast<Fakes::FakeObject*>(&mpImpl->mOwner), &mpImpl->mOther})
    lp->SetState(iLoaded ? (lp->GetState() | QrvStateDefnLoaded) : (lp->GetState() & ~QrvStateDefnLoaded));
}

void Scene::SetChecksResult(HRESULT iResult) { mpImpl->mContext.mChecksResult = iResult; }
int Scene::DirtyBits() const { return mpImpl->mContext.mDirtyBits; }
const std::vector<Dependent>& Scene::Dependents() const { return mpImpl->mOwner.mRecording.mDependents; }

PopulationContext* Scene::MakePopulation(EnumQRVPopulationStrategy iEmbedded, EnumQRVPopulationStrategy iExternal) {
  PopulationContext* lpContext = nullptr;
  if (FAILED(mpImpl->mFactory.Make(&mpImpl->mOwner, &mpImpl->mSource, 0, POPULATION_CONTEXT_TREE, iEmbedded,
                                   iExternal, nullptr, lpContext)))
    return nullptr;
  return lpContext;
}

}  // namespace RefScene
