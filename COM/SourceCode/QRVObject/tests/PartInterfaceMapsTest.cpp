// The interface maps of the parts every first-class object carries, against
// The documented table of the parts' interface maps, entry by entry: each map lists exactly the
// table's interfaces in the table's order, each entry answers the face the
// table names, IUnknown answers the first entry, and nothing else answers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "COM/AtlCom.h"
#include "GovernorFake.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVMultilingualComments/QRVMultilingualComments.h"
#include "QRVObject/ComSubjectObject.h"
#include "QRVObject/QRVDependents.h"
#include "QRVObject/QRVEmbeddedFolder.h"
#include "QRVPrompt/PromptInstances.h"
#include "QRVUser/ObjectSecurity.h"

namespace qrvobject_test {
namespace {

struct MapEntry {
  const IID* mIID;
  const char* mName;
  // Entries of one face answer one pointer.
  const char* mFace;
};

// A part made on a governor, with what it answers through its wrapper.
struct MadePart {
  IUnknown* mpUnknown;  // the wrapper's QueryInterface
  CQRVSecondClassObject* mpPart;
};

struct PartRow {
  const char* mClass;
  const _ATL_INTMAP_ENTRY* (*mEntries)();
  std::function<MadePart(CQRVGovernor*)> mMake;
  std::vector<MapEntry> mMap;
};

template <class T, class Face>
MadePart hMake(CQRVGovernor* ipGovernor) {
  auto* lpPart = new (ipGovernor->GetBuffer()) CComSubjectObject<T>(ipGovernor);
  return {static_cast<Face*>(lpPart), lpPart};
}

// The documented table of the parts' interface maps.
const std::vector<PartRow>& PartTable() {
  static const std::vector<PartRow> sRows = {
      {"CQRVPromptInstances", &CQRVPromptInstances::_GetEntries, &hMake<CQRVPromptInstances, ICQRVPrompts>,
       {{&IID_IQRVPrompts, "IQRVPrompts", "public"},
        {&IID_ICQRVPrompts, "ICQRVPrompts", "internal"},
        {&IID_IDispatch, "IDispatch", "public"}}},
      {"CQRVObjectSecurity", &CQRVObjectSecurity::_GetEntries, &hMake<CQRVObjectSecurity, ICQRVObjectSecurity>,
       {{&IID_IQRVObjectSecurity, "IQRVObjectSecurity", "public"},
        {&IID_ICQRVObjectSecurity, "ICQRVObjectSecurity", "internal"},
        {&IID_IDispatch, "IDispatch", "public"}}},
      {"CQRVDependents", &CQRVDependents::_GetEntries, &hMake<CQRVDependents, ICQRVDependents>,
       {{&IID_IQRVDependents, "IQRVDependents", "public"},
        {&IID_ICQRVDependents, "ICQRVDependents", "internal"},
        {&IID_IDispatch, "IDispatch", "public"}}},
      {"CQRVEmbeddedFolder", &CQRVEmbeddedFolder::_GetEntries, &hMake<CQRVEmbeddedFolder, ICQRVEmbeddedFolder>,
       {{&IID_IQRVFolder, "IQRVFolder", "public"},
        {&IID_ICQRVFolder, "ICQRVFolder", "internal"},
        {&IID_IQRVEmbeddedFolder, "IQRVEmbeddedFolder", "public"},
        {&IID_IQRVEmbeddedFolder2, "IQRVEmbeddedFolder2", "public"},
        {&IID_ICQRVEmbeddedFolder, "ICQRVEmbeddedFolder", "internal"},
        {&IID_IDispatch, "IDispatch", "public"}}},
      {"CQRVMultilingualComments", &CQRVMultilingualComments::_GetEntries,
       &hMake<CQRVMultilingualComments, ICQRVComments>,
       {{&IID_IQRVComments, "IQRVComments", "public"},
        {&IID_IQRVComments2, "IQRVComments2", "public"},
        {&IID_ICQRVComments, "ICQRVComments", "internal"},
        {&IID_IDispatch, "IDispatch", "public"}}},
  };
  return sRows;
}

bool Lists(const std::vector<MapEntry>& irMap, const IID& irIID) {
  for (const MapEntry& lrEntry : irMap)
    if (InlineIsEqualGUID(*lrEntry.mIID, irIID)) return true;
  return false;
}

class PartInterfaceMaps : public ::testing::TestWithParam<size_t> {
 protected:
  void SetUp() override {
    ObjectServer::gModuleMainPtr.Attach();
    mpOwner = new FakeOwner(mJournal);
    mpOwner->AddRef();
  }
  void TearDown() override {
    mpOwner->Release();
    ObjectServer::gModuleMainPtr.Detach();
  }
  const PartRow& Row() const { return PartTable()[GetParam()]; }

  // The answer to iid, released again at once (a part counts on its owner).
  void* Query(IUnknown* ipPart, const IID& irIID, HRESULT* opResult = nullptr) {
    void* lpAnswer = nullptr;
    const HRESULT hr = ipPart->QueryInterface(irIID, &lpAnswer);
    if (opResult != nullptr) *opResult = hr;
    if (SUCCEEDED(hr) && lpAnswer != nullptr) static_cast<IUnknown*>(lpAnswer)->Release();
    return lpAnswer;
  }

  Journal mJournal;
  FakeOwner* mpOwner = nullptr;
};

TEST_P(PartInterfaceMaps, MapListsTheTableInOrder) {
  const PartRow& lrRow = Row();
  const _ATL_INTMAP_ENTRY* lpEntries = lrRow.mEntries();
  size_t i = 0;
  for (; i < lrRow.mMap.size(); ++i) {
    ASSERT_NE(lpEntries[i].pfnGet, nullptr) << lrRow.mClass << " ends before " << lrRow.mMap[i].mName;
    ASSERT_NE(lpEntries[i].piid, nullptr) << lrRow.mClass << " entry " << i;
    EXPECT_TRUE(InlineIsEqualGUID(*lpEntries[i].piid, *lrRow.mMap[i].mIID))
        << lrRow.mClass << " entry " << i << " is not " << lrRow.mMap[i].mName;
    // A part's map never chains to its governor or delegates.
    EXPECT_EQ(lpEntries[i].pFunc, nullptr) << lrRow.mClass << " entry " << i;
  }
  EXPECT_EQ(lpEntries[i].pfnGet, nullptr) << lrRow.mClass << " lists more than the table";
}

TEST_P(PartInterfaceMaps, EachEntryAnswersItsFace) {
  const PartRow& lrRow = Row();
  const MadePart lPart = lrRow.mMake(mpOwner);
  const long lBefore = mpOwner->Count();

  std::vector<std::pair<std::string, void*>> lFaces;
  for (const MapEntry& lrEntry : lrRow.mMap) {
    HRESULT hr = E_FAIL;
    void* lpAnswer = Query(lPart.mpUnknown, *lrEntry.mIID, &hr);
    ASSERT_EQ(hr, S_OK) << lrRow.mClass << " " << lrEntry.mName;
    ASSERT_NE(lpAnswer, nullptr);
    bool lSeen = false;
    for (const auto& lrFace : lFaces) {
      if (lrFace.first != lrEntry.mFace) continue;
      lSeen = true;
      EXPECT_EQ(lpAnswer, lrFace.second) << lrRow.mClass << " " << lrEntry.mName << " is not the " << lrEntry.mFace
                                         << " face";
    }
    if (!lSeen) lFaces.emplace_back(lrEntry.mFace, lpAnswer);
  }
  // Two faces: the public one and the internal one, at different addresses.
  ASSERT_EQ(lFaces.size(), 2u) << lrRow.mClass;
  EXPECT_NE(lFaces[0].second, lFaces[1].second) << lrRow.mClass;

  // IUnknown: the first entry's face, never the governor's.
  void* lpUnknown = Query(lPart.mpUnknown, IID_IUnknown);
  EXPECT_EQ(lpUnknown, Query(lPart.mpUnknown, *lrRow.mMap.front().mIID)) << lrRow.mClass;
  EXPECT_NE(lpUnknown, static_cast<void*>(static_cast<ICQRVObjectInfo*>(mpOwner)));

  // Nothing beyond the table: the owner's faces, the governor protocol and
  // the faces of the other parts.
  std::vector<const IID*> lForeign = {&IID_ICQRVObjectInfo, &IID_IQRVObjectInfo, &IID_ICQRVGovernor,
                                      &IID_ICQRVGenericData};
  for (const PartRow& lrOther : PartTable())
    for (const MapEntry& lrEntry : lrOther.mMap) lForeign.push_back(lrEntry.mIID);
  for (const IID* lpIID : lForeign) {
    if (Lists(lrRow.mMap, *lpIID)) continue;
    HRESULT hr = S_OK;
    EXPECT_EQ(Query(lPart.mpUnknown, *lpIID, &hr), nullptr) << lrRow.mClass;
    EXPECT_EQ(hr, E_NOINTERFACE) << lrRow.mClass;
  }
  // Every answer counted on the owner and was released again.
  EXPECT_EQ(mpOwner->Count(), lBefore);
  lPart.mpPart->LeanDestruct();
}

INSTANTIATE_TEST_SUITE_P(EveryPartClass, PartInterfaceMaps, ::testing::Range<size_t>(0, 5),
                         [](const ::testing::TestParamInfo<size_t>& irInfo) {
                           return std::string(PartTable()[irInfo.param].mClass);
                         });

TEST(PartInterfaceMapsTable, CoversEveryPartClassOfThePart) { EXPECT_EQ(PartTable().size(), 5u); }

}  // namespace
}  // namespace qrvobject_test
