// A stand-alone object (folder) whose buffer holds the reference parts and
// collections under test.
#pragma once

#include <gtest/gtest.h>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVObject/ComObjectFirstClass.h"
#include "QRVObject/ComSubjectObject.h"
#include "QRVObject/tests/StateObjectDouble.h"

namespace objectreference_test {

inline GUID ID(unsigned iValue) { return GUID{iValue, 0x7A10, 0x11F0, {0x91, 0, 0, 0, 0, 0, 0, 0x42}}; }
inline const GUID kOwnerProject = ID(0x100);

// A state half that answers its project and grants rights unless told not to.
class OwnerState : public QRVObjectTesting::StateObjectDouble {
 public:
  using StateObjectDouble::StateObjectDouble;
  HRESULT get_ProjectID(GUID* opID) override {
    if (FAILED(mProjectAnswer)) return mProjectAnswer;
    *opID = kOwnerProject;
    return S_OK;
  }
  HRESULT CheckAccess(IQRVUserRuntime*, int, bool, bool, bool* opDenied) override {
    if (opDenied != nullptr) *opDenied = FAILED(mAccessAnswer);
    return mAccessAnswer;
  }
  HRESULT mAccessAnswer = S_OK;
  HRESULT mProjectAnswer = S_OK;
};

class ReferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    mServer.mpContentSource = &mContent;
    mOwner.mpBuffer = KBase::CreateBuffer(1, 1, 0, false);
    mOwner.mpState = new (mOwner.mpBuffer) OwnerState(mOwner.mpBuffer, &mServer);
    State()->mProjectID = kOwnerProject;
    CComObjectFirstClass<QRVObjectTesting::TestObject>::CreateInstance(&mOwner.mpObject, mOwner.mpState);
    mOwner.mpObject->SetType(QrvTypeFolder);
    mOwner.mpObject->LeanObjectInit();
    mOwner.mpObject->AddRef();
  }
  void TearDown() override {
    mOwner.mpObject->Release();
    SetErrorInfo(0, nullptr);
    ObjectServer::gModuleMainPtr.Detach();
  }
  CQRVObjectInfo* Owner() { return mOwner.mpObject; }
  OwnerState* State() { return static_cast<OwnerState*>(mOwner.mpState); }
  template <class C>
  C* Make() {
    return new (Owner()->GetBuffer()) CComSubjectObject<C>(Owner());
  }
  int OwnerState_() { return mOwner.mpObject->GetState(); }
  void CleanState() { mOwner.mpObject->SetState(OwnerState_() & ~0x1F00); }

  CQRVContentServer mContent;
  QRVObjectTesting::LocalObjectServer mServer;
  QRVObjectTesting::StandAloneObject mOwner;
};

}  // namespace objectreference_test
