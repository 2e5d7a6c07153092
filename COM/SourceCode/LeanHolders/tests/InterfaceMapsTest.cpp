// The holders' small COM objects: the ids each answers, the face each id
// reaches, the ids it refuses, and its count. The time and the light format
// live in a buffer and are ended by their holder, so their count only counts;
// the key's reference frees itself at zero.
#include <gtest/gtest.h>

#include <vector>

#include "COM/OleAuto.h"
#include "KCOMShared/BinaryContext.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/FormatServices.h"
#include "LeanHolders/IQRVObjectReference.h"
#include "LeanHolders/QRVTime.h"
#include "LeanHolders/ReferenceKey.h"
#include "QRVIncludes/ICQRVVisitReference.h"
#include "QRVIncludes/ids/CoreIds.h"

namespace {

struct Answer {
  const IID* mpIID;
  void* mpFace;  // the pointer the id must hand out
};

// ipObject's count is iHeld on entry and on return.
void hExpectInterfaces(IUnknown* ipObject, ULONG iHeld, const std::vector<Answer>& irAnswered,
                       const std::vector<const IID*>& irRefused) {
  for (const Answer& lr : irAnswered) {
    void* lpFace = nullptr;
    ASSERT_EQ(ipObject->QueryInterface(*lr.mpIID, &lpFace), S_OK);
    EXPECT_EQ(lpFace, lr.mpFace);
    EXPECT_EQ(static_cast<IUnknown*>(lpFace)->Release(), iHeld);
  }
  for (const IID* lpIID : irRefused) {
    void* lpFace = &lpFace;
    EXPECT_EQ(ipObject->QueryInterface(*lpIID, &lpFace), E_NOINTERFACE);
    EXPECT_EQ(lpFace, nullptr);
  }
  EXPECT_EQ(ipObject->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
  EXPECT_EQ(ipObject->AddRef(), iHeld + 1);
  EXPECT_EQ(ipObject->Release(), iHeld);
}

TEST(HolderInterfaceMaps, TimeAnswersItsDispatchFace) {
  CQRVTime* lpTime = CreateTime(nullptr);
  ASSERT_NE(lpTime, nullptr);
  IQRVTime* lpFace = lpTime;
  hExpectInterfaces(lpFace, 0,
                    {{&IID_IUnknown, lpFace}, {&IID_IDispatch, lpFace}, {&IID_IQRVTime, lpFace}},
                    {&IID_ICQRVFormat, &IID_IQRVObjectReference, &IID_NULL});
  // Counting down to zero does not end it: its holder does.
  EXPECT_EQ(lpTime->AddRef(), 1u);
  EXPECT_EQ(lpTime->Release(), 0u);
  EXPECT_EQ(lpTime->put_Name(L"noon"), S_OK);
  lpTime->LeanDestruct();
}

TEST(HolderInterfaceMaps, LightFormatAnswersItsInternalFaceOnly) {
  CComObjectOwned<CQRVLightFormat> lFormat(nullptr);
  ICQRVFormat* lpFace = &lFormat;
  hExpectInterfaces(lpFace, 0, {{&IID_IUnknown, lpFace}, {&IID_ICQRVFormat, lpFace}},
                    {&IID_IDispatch, &IID_IQRVTime, &IID_ICQRVPropertyGroupValue, &IID_NULL});
  EXPECT_EQ(lFormat.AddRef(), 1u);
  EXPECT_EQ(lFormat.Release(), 0u);
}

TEST(HolderInterfaceMaps, KeyReferenceAnswersBothFacesAndFreesItself) {
  KCOMShared::CQRVReferenceKey lKey;
  lKey.mID = {0x1234, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
  lKey.mType = QrvTypeFolder;
  IQRVObjectReference* lpPublic = nullptr;
  ASSERT_EQ(lKey.GetObjectReference(&lpPublic), S_OK);
  ASSERT_NE(lpPublic, nullptr);
  ICQRVObjectReference* lpInternal = nullptr;
  ASSERT_EQ(lpPublic->QueryInterface(IID_ICQRVObjectReference, reinterpret_cast<void**>(&lpInternal)), S_OK);
  EXPECT_NE(static_cast<void*>(lpInternal), static_cast<void*>(lpPublic));
  EXPECT_EQ(lpInternal->Release(), 1u);
  hExpectInterfaces(lpPublic, 1,
                    {{&IID_IUnknown, lpPublic},
                     {&IID_IDispatch, lpPublic},
                     {&IID_IQRVObjectReference, lpPublic},
                     {&IID_ICQRVObjectReference, lpInternal}},
                    {&IID_ICQRVFormat, &IID_IQRVTime, &IID_NULL});
  GUID lID = GUID_NULL;
  EXPECT_EQ(lpInternal->get_IDNS(&lID), S_OK);
  EXPECT_EQ(lID, lKey.mID);
  EXPECT_EQ(lpPublic->Release(), 0u);  // freed here; LeakSanitizer checks it
}

TEST(HolderInterfaceMaps, BinaryContextIsFoundAgainThroughItsId) {
  KSerialization::WriteBlockStream lStream;
  CComObjectOwned<KCOMShared::BinaryContext> lContext(lStream, nullptr, 1033);
  IUnknown* lpFace = &lContext;
  hExpectInterfaces(lpFace, 1, {{&IID_IUnknown, lpFace}, {&IID_ICQRVBinaryContext, lpFace}},
                    {&IID_IDispatch, &IID_IQRVTime, &IID_NULL});
  EXPECT_EQ(KCOMShared::BinaryContext::FromUnknown(lpFace), &lContext);
  EXPECT_EQ(lContext.Release(), 0u);  // the maker's reference; the owner still decides the lifetime
  CComObjectOwned<CQRVLightFormat> lOther(nullptr);
  EXPECT_EQ(KCOMShared::BinaryContext::FromUnknown(static_cast<ICQRVFormat*>(&lOther)), nullptr);
}

}  // namespace
