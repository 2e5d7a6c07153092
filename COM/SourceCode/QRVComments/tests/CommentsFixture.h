// A stand-alone object without a repository whose comment lists the tests
// use: the translated comments (its comments part) and the change-journal
// comments, both governed by the object and living in its buffer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVComments/QRVComments.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVMultilingualComments/QRVMultilingualComments.h"
#include "QRVObject/ComObjectFirstClass.h"
#include "QRVObject/ComSubjectObject.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/QRVObjectNormal.h"
#include "QRVObject/tests/StateObjectDouble.h"

namespace comments_test {

class CommentsObject : public CQRVObjectInfo {
 public:
  explicit CommentsObject(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeFilter, ipBase) {}
  const IID& HolderContextGetIID() override { return IID_IQRVObjectInfo; }
  CQRVObjectNormal* State() { return static_cast<CQRVObjectNormal*>(GetObjectBase()); }
  CQRVMultilingualComments& Comments() { return *State()->mCommentsPtr; }
  CQRVComments& Journal() { return *State()->mChangeJournalCommentsPtr; }
  bool IsDirty() { return (GetState() & QrvStateDirty) != 0; }
  void MakeClean() { SetState(GetState() & ~QrvStateDirty); }
};

inline std::wstring Text(BSTR iText) { return iText != nullptr ? std::wstring(iText, SysStringLen(iText)) : L"(null)"; }

// The texts a comments face answers, in position order.
inline std::vector<std::wstring> Texts(IQRVComments* ipComments) {
  std::vector<std::wstring> lTexts;
  int lCount = 0;
  EXPECT_EQ(ipComments->Count(&lCount), S_OK);
  for (int i = 1; i <= lCount; ++i) {
    BSTR lText = nullptr;
    EXPECT_EQ(ipComments->Item(i, &lText), S_OK);
    lTexts.push_back(Text(lText));
    SysFreeString(lText);
  }
  return lTexts;
}

class CommentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    // A project source with English (primary) and French metadata; the
    // user's locale is English.
    mServer.SetContentSource(&mContent);
    mServer.mIsProjectSource = true;
    mServer.mMetadataLocales.Add(1033);
    mServer.mMetadataLocales.Add(1036);
    mServer.mMetadataLocales.SetPrimary(1033);
    mServer.mUserMetadataLocale = 1033;
  }
  void TearDown() override {
    for (CommentsObject* lpObject : mObjects) static_cast<ICQRVObjectInfo*>(lpObject)->Release();
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(mServer.mReferences, 0);
    ObjectServer::gModuleMainPtr.Detach();
  }

  // Every part loaded, primary locale 1033, clean.
  CommentsObject* Make() {
    KBase::Buffer* lpBuffer = KBase::CreateBuffer(1, 1, 0, false);
    auto* lpState = new (lpBuffer) CQRVObjectNormal(lpBuffer, &mServer);
    CComObjectFirstClass<CommentsObject>* lpObject = nullptr;
    CComObjectFirstClass<CommentsObject>::CreateInstance(&lpObject, lpState);
    lpObject->SetID(GUID{static_cast<unsigned>(mObjects.size() + 1), 0x7A1B, 0x11F0, {0x81, 0, 0, 0, 0, 0, 0, 0x33}});
    lpObject->LeanObjectInit();
    lpObject->AddRef();
    lpObject->SetLoadState(QrvStateTotalObjectLoaded);
    lpState->mPrimaryLocale = 1033;
    lpObject->MakeClean();
    mObjects.push_back(lpObject);
    return lpObject;
  }

  QRVObjectTesting::LocalObjectServer mServer;
  CQRVContentServer mContent;
  std::vector<CommentsObject*> mObjects;
};

}  // namespace comments_test
