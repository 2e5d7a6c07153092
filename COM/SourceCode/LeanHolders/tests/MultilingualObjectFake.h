// A first-class object double with a source, for the translated-string
// accessor and COM object tests.
#pragma once

#include <vector>

#include "COM/OleAuto.h"
#include "LeanHolders/LeanMultilingualString.h"
#include "LeanHolders/ObjectServerServices.h"
#include "LeanHolders/tests/Fakes.h"

namespace Fakes {

// Project source with English (primary), French and German metadata locales.
class TranslatedObject : public FakeObject {
 public:
  explicit TranslatedObject(EnumQRVObjectType iType = QrvTypeProject)
      : FakeObject(MakeID(0x51), iType, MakeID(0x52)) {
    mServer.mpContentSource = &mContent;
    mServer.mIsProjectSource = true;
    mServer.mMetadataLocales.Add(1033);
    mServer.mMetadataLocales.Add(1036);
    mServer.mMetadataLocales.Add(1031);
    mServer.mMetadataLocales.SetPrimary(1033);
    mServer.mUserMetadataLocale = 1033;
    mContent.mMaxNameLength = 0;
  }
  CQRVObjectServer* GetSource() override;
  EnumQRVObjectType getType() override { return mType; }
  int GetStoredPrimaryLocale() override { return mStoredPrimary; }
  HRESULT get_Locale(IQRVUserRuntime*, EnumQRVLocaleFor iLocaleFor, int* opLocale) override {
    mLocaleForAsked.push_back(iLocaleFor);
    *opLocale = mInterfaceLocale;
    return mLocaleResult;
  }
  HRESULT get_NameNS(BSTR* opName) override {
    *opName = SysAllocString(L"Revenue");
    return S_OK;
  }
  void InitializeMultilingualStringKeys() override {
    ++mKeyBuilds;
    if (mpKeyed != nullptr) mpKeyed->InitializeKeys(mKey, mSemanticKey, nullptr);
  }
  void Disconnect() { mServer.mpContentSource = nullptr; }

  CQRVContentServer mContent;
  QRVObjectTesting::LocalObjectServer mServer;
  int mStoredPrimary = 1033;
  int mInterfaceLocale = 1033;
  HRESULT mLocaleResult = S_OK;
  std::vector<int> mLocaleForAsked;
  // The holder whose keys the object builds, and the paths it gives it.
  LeanMultilingualString* mpKeyed = nullptr;
  std::vector<int> mKey;
  std::vector<int> mSemanticKey;
  int mKeyBuilds = 0;
};

}  // namespace Fakes
