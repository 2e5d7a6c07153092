#include <gtest/gtest.h>

#include "KBase/Message.h"
#include "LeanHolders/tests/Fakes.h"
#include "LeanHolders/ObjectServerServices.h"
#include "ObjectServer/ObjectServerModule.h"

namespace {

// What a first-class object answers the holders before its type says more.
class ObjectServices : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    mObject = QRVObjectTesting::MakeStandAlone();
  }
  void TearDown() override {
    mObject.mpObject->Release();
    ObjectServer::gModuleMainPtr.Detach();
  }
  QRVObjectTesting::StandAloneObject mObject;
};

TEST_F(ObjectServices, TheInternalFaceLeadsBackToItsObject) {
  CQRVObjectInfo* lpObject = mObject.mpObject;
  ICQRVObjectInfo* lpFace = hObjectInfoInterface(lpObject);
  EXPECT_EQ(hObjectInfoFromInterface(lpFace), lpObject);
  lpFace->Release();
  EXPECT_EQ(hObjectInfoFromInterface(nullptr), nullptr);
}

TEST_F(ObjectServices, BaseAnswers) {
  CQRVObjectInfo* lpObject = mObject.mpObject;
  // The stored primary locale is the state object's.
  EXPECT_EQ(lpObject->GetStoredPrimaryLocale(), 127);
  EXPECT_EQ(lpObject->GetApplyOrder(), nullptr);
  EXPECT_EQ(lpObject->hPopulateImpl(nullptr, QrvSourceTotalObject, nullptr, true), E_INVALIDARG);
  lpObject->InitializeMultilingualStringKeys();
  // Without an object server the object is disconnected.
  EXPECT_THROW(lpObject->GetEffectiveLocale(nullptr), KBase::ExceptionImpl<ObjectServerDisconnectedException>);
}

}  // namespace
