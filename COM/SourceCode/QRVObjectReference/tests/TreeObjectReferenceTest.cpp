#include <functional>
#include <string>
#include <vector>

#include "KBase/Conversions.h"
#include "KGenerics/Tree.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanReferenceVisitor.h"
#include "LeanHolders/PopulationContext.h"
#include "LeanHolders/ReferenceKey.h"
#include "QRVCollectionUtil/tests/XMLDocumentFixture.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "QRVIncludes/ids/KnownObjectIds.h"
#include "QRVObject/ReferenceKeySet.h"
#include "QRVObjectReference/ObjectElementNames.h"
#include "QRVObjectReference/QRVTreeObjectReference.h"
#include "QRVSerialize/StreamSize.h"
#include "ReferenceFixture.h"
#include "XMLDOM/XMLDOM.h"

namespace objectreference_test {
namespace {

const HRESULT kObjectDeleted = static_cast<HRESULT>(0x80041008);
const int kWeak = QrvQualitiesWeak;
const int kConfiguration = QrvQualitiesConfiguration;

struct Fields {
  GUID mID;
  int mType;
  int mQualities;
  std::wstring mName;
  int mSubType;
  bool operator==(const Fields&) const = default;
};

Fields Of(const CQRVTreeObjectReference* ipPart) {
  return Fields{ipPart->mObjectRef.mID, static_cast<int>(ipPart->mObjectRef.mType), ipPart->mObjectRef.mQualities,
                ipPart->mName.mValue.c_str(), static_cast<int>(ipPart->mSubType)};
}

void Set(CQRVTreeObjectReference* ipPart, const Fields& irFields) {
  ipPart->mObjectRef.mID = irFields.mID;
  ipPart->mObjectRef.mType = static_cast<EnumQRVObjectType>(irFields.mType);
  ipPart->mObjectRef.mQualities = irFields.mQualities;
  ipPart->mName.Set(irFields.mName.c_str());
  ipPart->mSubType = static_cast<EnumQRVSubTypes>(irFields.mSubType);
}

class TreeObjectReferenceTest : public ReferenceTest, protected qrv_xml_test::XMLDocumentFixture {
 protected:
  void SetUp() override {
    ReferenceTest::SetUp();
    OpenXMLDocument();
  }
  void TearDown() override {
    mCase.Release();
    CloseXMLDocument();
    ReferenceTest::TearDown();
  }
  CQRVTreeObjectReference* MakePart() { return Make<CQRVTreeObjectReference>(); }
  std::wstring Attribute(IDispatch* ipNode, const wchar_t* ipName) {
    CComVariant lValue;
    if (mContext->GetAttribute(ipNode, ipName, &lValue) != S_OK || lValue.vt != VT_BSTR) return L"<absent>";
    return lValue.bstrVal;
  }
  CComPtr<IDispatch> mCase;
};

// ---------------------------------------------------------------------------
// Accessors

TEST_F(TreeObjectReferenceTest, NewPartIsNullAndItsGettersAnswerTheirValues) {
  CQRVTreeObjectReference* lpPart = MakePart();
  CComBSTR lID;
  ASSERT_EQ(lpPart->get_ID(&lID), S_OK);
  EXPECT_STREQ(lID, KBase::Guid2String(GUID_NULL).c_str());  // the null id's text, not empty
  EnumQRVObjectType lType = QrvTypeFilter;
  EXPECT_EQ(lpPart->get_Type(&lType), S_OK);
  EXPECT_EQ(lType, QrvTypeReserved);
  CComBSTR lProject;
  ASSERT_EQ(lpPart->get_ProjectID(&lProject), S_OK);
  EXPECT_STREQ(lProject, KBase::Guid2String(kOwnerProject).c_str());
  EXPECT_EQ(lpPart->get_ID(nullptr), E_POINTER);
  EXPECT_EQ(lpPart->get_TypeNS(nullptr), E_POINTER);

  // Id, type, qualities and the container are never set through accessors.
  GUID lAny = ID(1);
  EnumQRVObjectType lOutType{};
  EnumQRVReferenceQualities lOutQualities{};
  CComBSTR lText;
  const HRESULT kRefused[] = {lpPart->put_ID(nullptr),          lpPart->put_Type(QrvTypeFilter),
                              lpPart->put_ProjectID(nullptr),   lpPart->get_ContainerID(&lText),
                              lpPart->put_ContainerID(nullptr), lpPart->get_ContainerType(&lOutType),
                              lpPart->put_ContainerType(QrvTypeFilter), lpPart->get_Qualities(&lOutQualities),
                              lpPart->put_Qualities(QrvReferenceWeak),  lpPart->put_IDNS(&lAny),
                              lpPart->put_TypeNS(QrvTypeFilter),        lpPart->get_ProjectIDNS(&lAny),
                              lpPart->put_ProjectIDNS(&lAny),           lpPart->get_ContainerIDNS(&lAny),
                              lpPart->put_ContainerIDNS(&lAny),         lpPart->get_ContainerTypeNS(&lOutType),
                              lpPart->put_ContainerTypeNS(QrvTypeFilter), lpPart->get_QualitiesNS(&lOutQualities),
                              lpPart->put_QualitiesNS(QrvReferenceWeak)};
  for (HRESULT hr : kRefused) EXPECT_EQ(hr, E_NOTIMPL);
  EXPECT_EQ(Of(lpPart), (Fields{GUID_NULL, 0, 0, L"", 0}));
}

TEST_F(TreeObjectReferenceTest, NameAndSubtypeSettersMarkDirtyAndAccessIsChecked) {
  CQRVTreeObjectReference* lpPart = MakePart();
  CleanState();
  ASSERT_EQ(lpPart->put_Name(nullptr), S_OK);
  EXPECT_EQ(lpPart->mName.mValue, L"");
  ASSERT_EQ(lpPart->put_Name(CComBSTR(L"Sales")), S_OK);
  ASSERT_EQ(lpPart->put_SubType(static_cast<EnumQRVSubTypes>(768)), S_OK);
  EXPECT_EQ(OwnerState_() & 0x1200, 0x200);
  CComBSTR lName;
  ASSERT_EQ(lpPart->get_NameNS(&lName), S_OK);
  EXPECT_STREQ(lName, L"Sales");

  State()->mAccessAnswer = E_ACCESSDENIED;
  CComBSTR lDenied;
  EXPECT_EQ(lpPart->get_Name(&lDenied), E_ACCESSDENIED);
  EXPECT_EQ(lDenied.m_str, nullptr);
  EXPECT_EQ(lpPart->put_Name(CComBSTR(L"x")), E_ACCESSDENIED);
  EXPECT_EQ(lpPart->put_NameNS(CComBSTR(L"NS")), S_OK);  // no access check
  EXPECT_EQ(lpPart->mName.mValue, L"NS");
  State()->mAccessAnswer = S_OK;

  // A removed part refuses everything guarded by the definition check.
  lpPart->SetDeleted();
  EnumQRVObjectType lType = QrvTypeFilter;
  EXPECT_EQ(lpPart->get_Type(&lType), kObjectDeleted);
  EXPECT_EQ(lType, QrvTypeReserved);
  EXPECT_EQ(lpPart->Initialize(nullptr, QrvTypeFilter, nullptr, nullptr, QrvTypeReserved), kObjectDeleted);
}

TEST_F(TreeObjectReferenceTest, InitializeAppliesTheConfigurationRule) {
  struct Case {
    const char* mName;
    const GUID* mpProject;
    EnumQRVObjectType mType;
    int mStartQualities;
    int mExpectedQualities;
  };
  const GUID kOther = ID(7);
  const Case kCases[] = {
      {"configuration project", &gID_Configuration, QrvTypeFilter, 0, kConfiguration},
      {"configuration-level type", &kOther, QrvTypeUser, 0, kConfiguration},
      {"project-level type in a project", &kOther, QrvTypeFilter, kConfiguration | kWeak, kWeak},
      {"no project", nullptr, QrvTypeMetric, kConfiguration, 0},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    CQRVTreeObjectReference* lpPart = MakePart();
    lpPart->mObjectRef.mQualities = lCase.mStartQualities;
    lpPart->mName.Set(L"kept");
    CleanState();
    const GUID lID = ID(2);
    const GUID lContainer = ID(3);
    ASSERT_EQ(lpPart->Initialize(&lID, lCase.mType, lCase.mpProject, &lContainer, QrvTypeReportDefinition), S_OK);
    EXPECT_EQ(Of(lpPart), (Fields{lID, lCase.mType, lCase.mExpectedQualities, L"kept", 0}));
    EXPECT_EQ(OwnerState_() & 0x1200, 0x1200);
  }
}

// ---------------------------------------------------------------------------
// Persistence forms

struct Form {
  const char* mName;
  std::function<void(CQRVTreeObjectReference*, CQRVTreeObjectReference*)> mCopy;
  // The qualities the copy has when the source had irSource and the target irTarget.
  std::function<int(int iSource, int iTarget)> mQualities;
};

TEST_F(TreeObjectReferenceTest, EveryFormRoundTrips) {
  const EnumQRVSourceFlags kFlags = static_cast<EnumQRVSourceFlags>(0);
  const EnumQRVXMLFlags kXMLFlags = static_cast<EnumQRVXMLFlags>(0);
  const std::vector<Form> kForms = {
      {"block",
       [&](CQRVTreeObjectReference* ipFrom, CQRVTreeObjectReference* ipTo) {
         KSerialization::WriteBlockStream lOut;
         ipFrom->Write(lOut, kFlags);
         StreamSize lSize;
         ipFrom->Size(lSize, kFlags);
         EXPECT_EQ(lSize.mBlockCount, 1);
         EXPECT_EQ(lSize.mGUIDCount, 1);
         EXPECT_EQ(lSize.mByteCount, 2);
         KSerialization::ReadBlockStream lIn(lOut.GetData(), lOut.GetSize());
         ipTo->Read(lIn, kFlags);
       },
       // Only the configuration bit travels; the rest of the word stays.
       [](int iSource, int iTarget) { return (iTarget & ~kConfiguration) | (iSource & kConfiguration); }},
      {"mobile",
       [&](CQRVTreeObjectReference* ipFrom, CQRVTreeObjectReference* ipTo) {
         KSerialization::WriteBlockStream lOut;
         ipFrom->WriteMobile(lOut, nullptr, kFlags);
         KSerialization::ReadBlockStream lIn(lOut.GetData(), lOut.GetSize());
         ipTo->ReadMobile(lIn, nullptr, kFlags);
       },
       [](int iSource, int) { return iSource; }},
      {"light XML",
       [&](CQRVTreeObjectReference* ipFrom, CQRVTreeObjectReference* ipTo) {
         ASSERT_EQ(ipFrom->WriteXML(mContext, mCase, nullptr, kXMLFlags, L"obr", nullptr, false), S_OK);
         ASSERT_EQ(ipTo->ReadXML(mContext, mCase, nullptr, kXMLFlags, L"obr", nullptr, false, true), S_OK);
       },
       [](int iSource, int) { return iSource; }},
  };
  const Fields kValues[] = {
      {ID(11), QrvTypeFilter, kWeak | 0x10, L"North \"quoted\"", 5},
      {ID(12), QrvTypeUser, kConfiguration, L"", 0},
      {ID(13), 127, 0, L"x", -3},
  };
  for (const Form& lForm : kForms) {
    for (const Fields& lValue : kValues) {
      SCOPED_TRACE(lForm.mName);
      mCase.Release();
      ASSERT_EQ(S_OK, mContext->CreateChildElement(mNode, L"case", &mCase));
      CQRVTreeObjectReference* lpFrom = MakePart();
      CQRVTreeObjectReference* lpTo = MakePart();
      Set(lpFrom, lValue);
      Set(lpTo, Fields{ID(99), QrvTypeMetric, kWeak, L"old", 9});
      lForm.mCopy(lpFrom, lpTo);
      Fields lExpected = lValue;
      lExpected.mQualities = lForm.mQualities(lValue.mQualities, kWeak);
      EXPECT_EQ(Of(lpTo), lExpected);
    }
  }
}

TEST_F(TreeObjectReferenceTest, ByteFormsCarryTheTypeAsOneSignedByte) {
  CQRVTreeObjectReference* lpFrom = MakePart();
  Set(lpFrom, Fields{ID(1), 255, 0, L"", 0});
  for (bool lMobile : {false, true}) {
    SCOPED_TRACE(lMobile ? "mobile" : "block");
    CQRVTreeObjectReference* lpTo = MakePart();
    KSerialization::WriteBlockStream lOut;
    if (lMobile) lpFrom->WriteMobile(lOut, nullptr, static_cast<EnumQRVSourceFlags>(0));
    else lpFrom->Write(lOut, static_cast<EnumQRVSourceFlags>(0));
    KSerialization::ReadBlockStream lIn(lOut.GetData(), lOut.GetSize());
    if (lMobile) lpTo->ReadMobile(lIn, nullptr, static_cast<EnumQRVSourceFlags>(0));
    else lpTo->Read(lIn, static_cast<EnumQRVSourceFlags>(0));
    EXPECT_EQ(static_cast<int>(lpTo->mObjectRef.mType), -1);
  }
}

TEST_F(TreeObjectReferenceTest, DamagedBytesAnswerAnErrorAndLeaveThePartAsItWas) {
  CQRVTreeObjectReference* lpFrom = MakePart();
  Set(lpFrom, Fields{ID(5), QrvTypeFilter, kWeak, L"Some name", 3});
  const Fields kBefore{ID(77), QrvTypeMetric, 0, L"before", 1};
  for (bool lMobile : {false, true}) {
    KSerialization::WriteBlockStream lOut;
    if (lMobile) lpFrom->WriteMobile(lOut, nullptr, static_cast<EnumQRVSourceFlags>(0));
    else lpFrom->Write(lOut, static_cast<EnumQRVSourceFlags>(0));
    std::vector<uint8_t> lBytes(static_cast<const uint8_t*>(lOut.GetData()),
                                static_cast<const uint8_t*>(lOut.GetData()) + lOut.GetSize());
    // Every truncation, and every single-byte corruption.
    std::vector<std::vector<uint8_t>> lInputs;
    for (size_t n = 0; n < lBytes.size(); ++n) lInputs.emplace_back(lBytes.begin(), lBytes.begin() + n);
    for (size_t i = 0; i < lBytes.size(); ++i) {
      lInputs.push_back(lBytes);
      lInputs.back()[i] ^= 0xFF;
    }
    for (const std::vector<uint8_t>& lInput : lInputs) {
      CQRVTreeObjectReference* lpTo = MakePart();
      Set(lpTo, kBefore);
      KSerialization::ReadBlockStream lIn(lInput.data(), lInput.size());
      try {
        if (lMobile) lpTo->ReadMobile(lIn, nullptr, static_cast<EnumQRVSourceFlags>(0));
        else lpTo->Read(lIn, static_cast<EnumQRVSourceFlags>(0));
      } catch (const KSerialization::ReadStreamException&) {
        EXPECT_EQ(Of(lpTo), kBefore);
      }
    }
  }
}

TEST_F(TreeObjectReferenceTest, LightXMLOfANullReferenceHasNoObjectChild) {
  CQRVTreeObjectReference* lpPart = MakePart();
  CComPtr<IDispatch> lElement;
  ASSERT_EQ(lpPart->WriteXML(mContext, mNode, nullptr, static_cast<EnumQRVXMLFlags>(0), L"obr", &lElement, false),
            S_OK);
  CComPtr<IDispatch> lObject;
  EXPECT_NE(mContext->FindChildElement(lElement, L"ob", &lObject), S_OK);
  EXPECT_EQ(Attribute(lElement, L"n"), L"");
  EXPECT_EQ(Attribute(lElement, L"stp"), L"0");

  // Absent child with find-child: nothing changes; bad input answers its codes.
  CQRVTreeObjectReference* lpTo = MakePart();
  Set(lpTo, Fields{ID(3), QrvTypeFilter, kWeak, L"keep", 2});
  EXPECT_EQ(lpTo->ReadXML(mContext, mNode, nullptr, static_cast<EnumQRVXMLFlags>(0), L"nothing", nullptr, false, true),
            S_OK);
  EXPECT_EQ(Of(lpTo), (Fields{ID(3), QrvTypeFilter, kWeak, L"keep", 2}));
  EXPECT_EQ(lpTo->ReadXML(nullptr, mNode, nullptr, static_cast<EnumQRVXMLFlags>(0), L"obr", nullptr, false, true),
            E_INVALIDARG);
  CComPtr<IDispatch> lBad;
  ASSERT_EQ(mContext->CreateChildElement(mNode, L"bad", &lBad), S_OK);
  CComPtr<IDispatch> lBadObject;
  ASSERT_EQ(mContext->CreateChildElement(lBad, L"ob", &lBadObject), S_OK);
  ASSERT_EQ(mContext->SetAttribute(lBadObject, L"did", CComVariant(L"not an id")), S_OK);
  EXPECT_EQ(lpTo->ReadXML(mContext, lBad, nullptr, static_cast<EnumQRVXMLFlags>(0), L"bad", nullptr, false, false),
            static_cast<HRESULT>(0x80043038));
}

TEST_F(TreeObjectReferenceTest, JSONFollowsTheFixedLayout) {
  CQRVTreeObjectReference* lpPart = MakePart();
  KBase::String lText;
  lpPart->WriteJSON(lText, nullptr, static_cast<EnumQRVXMLFlags>(0), L"r", true);
  EXPECT_EQ(std::wstring(lText.c_str()), L"\"r\":{\"ob\":{\"did\":\"\",\"tp\":0,\"ql\":0},\"n\":\"\",\"stp\":0}");
  Set(lpPart, Fields{ID(4), QrvTypeFilter, kWeak, L"a\"b", 6});
  KBase::String lSecond;
  lpPart->WriteJSON(lSecond, nullptr, static_cast<EnumQRVXMLFlags>(0), nullptr, false);
  const std::wstring lID = KBase::Guid2String(ID(4)).c_str();
  EXPECT_EQ(std::wstring(lSecond.c_str()),
            L",{\"ob\":{\"did\":\"" + lID + L"\",\"tp\":1,\"ql\":2},\"n\":\"a\\\"b\",\"stp\":6}");
}

TEST_F(TreeObjectReferenceTest, TreeFormRoundTripsAndReadingClearsTheReferenceFirst) {
  KGenerics::Map lRoot(KGenerics::NODE_VECTOR);
  CQRVTreeObjectReference* lpFrom = MakePart();
  Set(lpFrom, Fields{ID(8), QrvTypeMetric, 0, L"Revenue", 4});
  lpFrom->WriteTree(&lRoot, -1);
  lpFrom->WriteTree(&lRoot, -1);
  ASSERT_EQ(lRoot.Count(), 2u);
  auto* lpNode = static_cast<KGenerics::Map*>(lRoot.GetMember(1));
  ASSERT_NE(lpNode, nullptr);
  EXPECT_EQ(lpNode->GetSemanticTag(), 4343);
  CQRVTreeObjectReference* lpTo = MakePart();
  Set(lpTo, Fields{ID(9), QrvTypeFilter, kWeak | kConfiguration | 0x10, L"old", 1});
  lpTo->ReadTree(lpNode);
  EXPECT_EQ(Of(lpTo), (Fields{ID(8), QrvTypeMetric, 0x10, L"Revenue", 4}));
  lpTo->ReadTree(nullptr);
  EXPECT_EQ(Of(lpTo), (Fields{GUID_NULL, 0, 0x10, L"Revenue", 4}));
}

// ---------------------------------------------------------------------------
// Full XML

TEST_F(TreeObjectReferenceTest, BareFullXMLNamesTheProjectByTheRuleAndStaysInsideTheAspectTable) {
  struct Case {
    const char* mName;
    int mType;
    int mQualities;
    const wchar_t* mElement;
    GUID mProject;
  };
  const Case kCases[] = {
      {"filter in the owner's project", QrvTypeFilter, 0, L"f", kOwnerProject},
      {"configuration reference", QrvTypeUser, kConfiguration, L"u", gID_Configuration},
      {"type beyond the table", -1, 0, L"ob", kOwnerProject},
      {"type just past the table", static_cast<int>(KCOMShared::gObjectAspectCount), 0, L"ob", kOwnerProject},
  };
  ASSERT_EQ(mContext->put_Option(17, 1), S_OK);  // no lookup: always the bare element
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    CComPtr<IDispatch> lParent;
    ASSERT_EQ(mContext->CreateChildElement(mNode, L"p", &lParent), S_OK);
    CQRVTreeObjectReference* lpPart = MakePart();
    Set(lpPart, Fields{ID(21), lCase.mType, lCase.mQualities, L"Shown", 7});
    ASSERT_EQ(lpPart->SaveDefnToXML(mContext, lParent), S_OK);
    CComPtr<IDispatch> lElement;
    ASSERT_EQ(mContext->FindChildElement(lParent, lCase.mElement, &lElement), S_OK);
    EXPECT_EQ(Attribute(lElement, L"did"), std::wstring(KBase::Guid2String(ID(21)).c_str()));
    EXPECT_EQ(Attribute(lElement, L"pgd"), std::wstring(KBase::Guid2String(lCase.mProject).c_str()));
    EXPECT_EQ(Attribute(lElement, L"stp"), L"7");

    // And back: id, type, subtype, name; the project decides the configuration bit.
    CQRVTreeObjectReference* lpTo = MakePart();
    CComPtr<MSXML20::IXMLDOMNode> lNode;
    ASSERT_EQ(lElement->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode)), S_OK);
    ASSERT_EQ(lpTo->LoadItemFromXML(lNode, mContext), S_OK);
    EXPECT_EQ(Of(lpTo), (Fields{ID(21), lCase.mType, lCase.mQualities, L"Shown", 7}));
  }
  EXPECT_EQ(MakePart()->SaveDefnToXML(nullptr, mNode), E_NOINTERFACE);
}

// ---------------------------------------------------------------------------
// Visits, populate and the key's reference

class FixedVisitor : public LeanReferenceVisitor {
 public:
  FixedVisitor(KHolder::Context* ipContext, VisitCode iAnswer) : LeanReferenceVisitor(ipContext, 0), mAnswer(iAnswer) {
    ValidateQualities();
  }
  VisitCode VisitInternal(KCOMShared::CQRVReferenceKey& irKey, StructQRVObjectReference* opNew) override {
    mSeen.push_back(irKey);
    if (opNew != nullptr) {
      opNew->mID = ID(50);
      opNew->mType = QrvTypeUser;
      opNew->mProjectID = GUID_NULL;
    }
    return mAnswer;
  }
  VisitCode mAnswer;
  std::vector<KCOMShared::CQRVReferenceKey> mSeen;
};

TEST_F(TreeObjectReferenceTest, ReferenceVisitorsRemoveChangeOrAbort) {
  struct Case {
    const char* mName;
    VisitCode mAnswer;
    VisitCode mExpected;
    Fields mAfter;
  };
  const Case kCases[] = {
      {"remove leaves a null reference", VISIT_REMOVE, VISIT_CONTINUE, {GUID_NULL, 0, 0x10, L"n", 1}},
      {"change takes id and type", VISIT_CHANGE, VISIT_CONTINUE, {ID(50), QrvTypeUser, kWeak | kConfiguration | 0x10, L"n", 1}},
      {"abort is passed on", VISIT_ABORT, VISIT_ABORT, {ID(30), QrvTypeFilter, kWeak | 0x10, L"n", 1}},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    CQRVTreeObjectReference* lpPart = MakePart();
    Set(lpPart, Fields{ID(30), QrvTypeFilter, kWeak | 0x10, L"n", 1});
    FixedVisitor lVisitor(lpPart, lCase.mAnswer);
    EXPECT_EQ(lpPart->VisitReferences(lVisitor), lCase.mExpected);
    ASSERT_EQ(lVisitor.mSeen.size(), 1u);
    EXPECT_EQ(lVisitor.mSeen[0].mProjectID, kOwnerProject);
    EXPECT_EQ(lVisitor.mSeen[0].mQualities, QrvReferenceWeak);
    EXPECT_EQ(Of(lpPart), lCase.mAfter);
  }
  CQRVTreeObjectReference* lpNull = MakePart();
  FixedVisitor lVisitor(lpNull, VISIT_REMOVE);
  EXPECT_EQ(lpNull->VisitReferences(lVisitor), VISIT_CONTINUE);
  EXPECT_TRUE(lVisitor.mSeen.empty());
}

TEST_F(TreeObjectReferenceTest, ManagedPopulateCopiesEveryField) {
  CQRVTreeObjectReference* lpFrom = MakePart();
  CQRVTreeObjectReference* lpTo = MakePart();
  Set(lpFrom, Fields{ID(40), QrvTypeFilter, kWeak | 0x10, L"Copied", 2});
  EXPECT_TRUE(SUCCEEDED(lpTo->ManagedPopulate(static_cast<IQRVObjectReference*>(lpFrom), 127)));
  EXPECT_EQ(Of(lpTo), Of(lpFrom));
  lpTo->LeanClear();
  EXPECT_EQ(Of(lpTo), (Fields{ID(40), QrvTypeFilter, kWeak | 0x10, L"", 2}));
  lpTo->LeanReset();
  EXPECT_EQ(Of(lpTo), (Fields{GUID_NULL, 0, 0, L"", 0}));
}

TEST_F(TreeObjectReferenceTest, PopulateFromAnythingButAReferencePartAnswersNoInterface) {
  const Fields kKept{ID(41), QrvTypeFilter, kWeak | 0x10, L"kept", 2};
  struct Case {
    const char* mName;
    ICQRVGovernor* mpSource;
  };
  const Case kCases[] = {
      {"no source", nullptr},
      {"the owning object", static_cast<CQRVGovernor*>(Owner())},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    CQRVTreeObjectReference* lpTo = MakePart();
    Set(lpTo, kKept);
    PopulationContextFactory lFactory;
    PopulationContext* lpContext = nullptr;
    ASSERT_EQ(lFactory.Make(Owner(), static_cast<ICQRVObjectInfo*>(Owner()), 0, POPULATION_CONTEXT_SUBTREE,
                            lpContext),
              S_OK);
    HRESULT lResult = S_OK;
    lpTo->ManagedPopulateInner(lResult, *lpContext, lCase.mpSource);
    EXPECT_EQ(lResult, E_NOINTERFACE);
    EXPECT_EQ(Of(lpTo), kKept);
  }
}

TEST_F(TreeObjectReferenceTest, AKeysReferenceAnswersBothFacesWithTheWholeKey) {
  const KCOMShared::CQRVReferenceKey kKey(ID(60), QrvTypeFilter, ID(61), QrvTypeReportDefinition, ID(62),
                                          QrvReferenceWeak);
  CComPtr<IQRVObjectReference> lPublic;
  ASSERT_EQ(kKey.GetObjectReference(&lPublic), S_OK);
  CComPtr<ICQRVObjectReference> lInternal;
  ASSERT_EQ(lPublic->QueryInterface(IID_ICQRVObjectReference, reinterpret_cast<void**>(&lInternal)), S_OK);
  KCOMShared::CQRVReferenceKey lBack;
  ASSERT_EQ(KCOMShared::AssignReference(lBack, lInternal), S_OK);
  EXPECT_EQ(lBack.Compare(kKey), 0);
  EXPECT_EQ(lBack.mQualities, QrvReferenceWeak);
  CComPtr<IUnknown> lIdentity1, lIdentity2;
  lPublic->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&lIdentity1));
  lInternal->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&lIdentity2));
  EXPECT_EQ(lIdentity1, lIdentity2);
}

}  // namespace
}  // namespace objectreference_test
