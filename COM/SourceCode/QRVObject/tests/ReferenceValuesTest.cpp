// The value objects that stand for references (a bare reference, an extended
// reference and a path of them): the ids each answers, the face each id
// reaches, the ids it refuses, and its count going back to zero.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "COM/OleAuto.h"
#include "QRVIncludes/ExtendedReferenceInterfaces.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "QRVObject/ReferenceKeySet.h"

using namespace KCOMShared;

namespace {

constexpr GUID kID = {0x1234, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID kProject = {0x5678, 3, 4, {8, 7, 6, 5, 4, 3, 2, 1}};

struct Answer {
  const IID* mpIID;
  void* mpFace;  // the pointer the id must hand out
};

// ipObject holds one reference on entry and keeps it.
void hExpectInterfaces(IUnknown* ipObject, const std::vector<Answer>& irAnswered,
                       const std::vector<const IID*>& irRefused) {
  for (const Answer& lr : irAnswered) {
    void* lpFace = nullptr;
    ASSERT_EQ(ipObject->QueryInterface(*lr.mpIID, &lpFace), S_OK);
    EXPECT_EQ(lpFace, lr.mpFace);
    EXPECT_EQ(static_cast<IUnknown*>(lpFace)->Release(), 1u);
  }
  for (const IID* lpIID : irRefused) {
    void* lpFace = &lpFace;
    EXPECT_EQ(ipObject->QueryInterface(*lpIID, &lpFace), E_NOINTERFACE);
    EXPECT_EQ(lpFace, nullptr);
  }
  EXPECT_EQ(ipObject->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
  EXPECT_EQ(ipObject->AddRef(), 2u);
  EXPECT_EQ(ipObject->Release(), 1u);
}

TEST(ReferenceValues, ObjectReferenceAnswersItsInternalFaceOnly) {
  ICQRVObjectReference* lpReference = nullptr;
  ASSERT_EQ(CreateObjectReference(kID, QrvTypeFolder, GUID_NULL, QrvTypeReserved, kProject, 0, &lpReference), S_OK);
  hExpectInterfaces(lpReference, {{&IID_IUnknown, lpReference}, {&IID_ICQRVObjectReference, lpReference}},
                    {&IID_IDispatch, &IID_ICQRVExtendedReference, &IID_IQRVExtendedReference,
                     &IID_ICQRVExtendedReferences, &IID_NULL});
  GUID lID = GUID_NULL;
  EXPECT_EQ(lpReference->get_IDNS(&lID), S_OK);
  EXPECT_EQ(lID, kID);
  EXPECT_EQ(lpReference->Release(), 0u);
}

TEST(ReferenceValues, ExtendedReferenceAnswersBothFaces) {
  ICQRVExtendedReference* lpFolder = nullptr;
  ASSERT_EQ(CreateExtendedReference(kProject, QrvTypeFolder, GUID_NULL, QrvTypeReserved, kProject, nullptr,
                                    static_cast<EnumQRVSubTypes>(0), nullptr, 0, nullptr, 0, &lpFolder),
            S_OK);
  ICQRVExtendedReferences* lpPath = nullptr;
  ASSERT_EQ(CreateExtendedReferences(&lpFolder, 1, &lpPath), S_OK);
  EXPECT_EQ(lpFolder->Release(), 1u);  // the path keeps its own reference

  ICQRVExtendedReference* lpReference = nullptr;
  ASSERT_EQ(CreateExtendedReference(kID, QrvTypeFolder, GUID_NULL, QrvTypeReserved, kProject, nullptr,
                                    static_cast<EnumQRVSubTypes>(0), nullptr, 1033, lpPath, 0, &lpReference),
            S_OK);
  EXPECT_EQ(lpPath->Release(), 1u);  // the reference keeps the path
  IQRVExtendedReference* lpPublic = nullptr;
  ASSERT_EQ(lpReference->QueryInterface(IID_IQRVExtendedReference, reinterpret_cast<void**>(&lpPublic)), S_OK);
  ASSERT_NE(lpPublic, nullptr);
  EXPECT_NE(static_cast<void*>(lpPublic), static_cast<void*>(lpReference));
  EXPECT_EQ(lpPublic->Release(), 1u);
  hExpectInterfaces(lpReference,
                    {{&IID_IUnknown, lpReference},
                     {&IID_ICQRVObjectReference, lpReference},
                     {&IID_ICQRVExtendedReference, lpReference},
                     {&IID_IDispatch, lpPublic},
                     {&IID_IQRVExtendedReference, lpPublic}},
                    {&IID_ICQRVExtendedReferences, &IID_NULL});
  // The last reference frees the reference, its path and the folder in it.
  EXPECT_EQ(lpReference->Release(), 0u);
}

TEST(ReferenceValues, PathAnswersItsOwnFaceOnly) {
  ICQRVExtendedReferences* lpPath = nullptr;
  ASSERT_EQ(CreateExtendedReferences(nullptr, 0, &lpPath), S_OK);
  hExpectInterfaces(lpPath, {{&IID_IUnknown, lpPath}, {&IID_ICQRVExtendedReferences, lpPath}},
                    {&IID_IDispatch, &IID_ICQRVObjectReference, &IID_ICQRVExtendedReference, &IID_NULL});
  int lCount = -1;
  EXPECT_EQ(lpPath->get_Count(&lCount), S_OK);
  EXPECT_EQ(lCount, 0);
  EXPECT_EQ(lpPath->Release(), 0u);
}

}  // namespace
