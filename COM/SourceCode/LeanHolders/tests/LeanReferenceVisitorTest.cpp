#include <gtest/gtest.h>

#include "LeanHolders/LeanReferenceVisitor.h"
#include "LeanHolders/tests/Fakes.h"

using namespace Fakes;
using KCOMShared::CQRVReferenceKey;

namespace {

class RecordingVisitor : public LeanReferenceVisitor {
 public:
  RecordingVisitor(KHolder::Context* ipContext, int iQualities) : LeanReferenceVisitor(ipContext, iQualities) {
    ValidateQualities();
  }
  VisitCode VisitInternal(CQRVReferenceKey& irKey, StructQRVObjectReference*) override {
    ++mVisits;
    mLastQualities = irKey.mQualities;
    return VISIT_CONTINUE;
  }
  int mVisits = 0;
  int mLastQualities = 0;
};

const EnumQRVObjectType kReport = static_cast<EnumQRVObjectType>(3);
const EnumQRVObjectType kMetric = static_cast<EnumQRVObjectType>(4);

// The visited object is a metric (11) embedded in report 1.
struct VisitorWorld {
  FakeObject mContainer{MakeID(1), kReport, MakeID(0x900)};
  FakeObject mVisited{MakeID(11), kMetric, MakeID(0x900)};
  FakeContext mContext{&mVisited};
  VisitorWorld() { mVisited.mpContainer = &mContainer; }
};

enum KeyKind { SELF, CONTAINER, STANDALONE, INTERNAL, EXTERNAL, WEAK_STANDALONE };

CQRVReferenceKey MakeKey(KeyKind iKind) {
  const GUID p = MakeID(0x900);
  switch (iKind) {
    case SELF: return CQRVReferenceKey(MakeID(11), kMetric, MakeID(1), kReport, p, QrvReferenceStrong);
    case CONTAINER: return CQRVReferenceKey(MakeID(1), kReport, p, QrvReferenceStrong);
    case STANDALONE: return CQRVReferenceKey(MakeID(50), kReport, p, QrvReferenceStrong);
    case INTERNAL: return CQRVReferenceKey(MakeID(12), kMetric, MakeID(1), kReport, p, QrvReferenceStrong);
    case EXTERNAL: return CQRVReferenceKey(MakeID(60), kMetric, MakeID(70), kReport, p, QrvReferenceStrong);
    case WEAK_STANDALONE: return CQRVReferenceKey(MakeID(50), kReport, p, QrvReferenceWeak);
  }
  return CQRVReferenceKey();
}

struct FilterCase {
  const char* mName;
  int mMask;
  std::vector<KeyKind> mAccepted;
};

class VisitorFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(VisitorFilter, OnlyKeysOfTheMaskReachTheSubclass) {
  const FilterCase& c = GetParam();
  VisitorWorld lWorld;
  for (KeyKind lKind : {SELF, CONTAINER, STANDALONE, INTERNAL, EXTERNAL, WEAK_STANDALONE}) {
    RecordingVisitor lVisitor(&lWorld.mContext, c.mMask);
    CQRVReferenceKey lKey = MakeKey(lKind);
    const bool lExpected = std::find(c.mAccepted.begin(), c.mAccepted.end(), lKind) != c.mAccepted.end();
    EXPECT_EQ(lVisitor.Visit(lKey, nullptr), lExpected ? VISIT_CONTINUE : VISIT_PRUNE) << c.mName << " key " << lKind;
    EXPECT_EQ(lVisitor.mVisits, lExpected ? 1 : 0) << c.mName << " key " << lKind;
  }
}

const int kAnyStrength = QrvReferenceAnyStrength;
const int kAnySelf = QrvReferenceSelfOther;
const int kAnyEmbedding = QrvReferenceAllEmbedding;

INSTANTIATE_TEST_SUITE_P(
    Masks, VisitorFilter,
    ::testing::Values(
        FilterCase{"empty mask means any", 0, {SELF, CONTAINER, STANDALONE, INTERNAL, EXTERNAL, WEAK_STANDALONE}},
        FilterCase{"strong only", QrvReferenceStrong | kAnySelf | kAnyEmbedding,
                   {SELF, CONTAINER, STANDALONE, INTERNAL, EXTERNAL}},
        FilterCase{"weak only", QrvReferenceWeak | kAnySelf | kAnyEmbedding, {WEAK_STANDALONE}},
        FilterCase{"others", QrvReferenceOther | kAnyStrength | kAnyEmbedding,
                   {CONTAINER, STANDALONE, INTERNAL, EXTERNAL, WEAK_STANDALONE}},
        FilterCase{"self alone", QrvReferenceSelf | kAnyStrength | kAnyEmbedding, {SELF}},
        FilterCase{"container", QrvReferenceContainer | kAnySelf | kAnyStrength, {CONTAINER}},
        FilterCase{"stand-alone", QrvReferenceStandAlone | kAnySelf | kAnyStrength,
                   {CONTAINER, STANDALONE, WEAK_STANDALONE}},
        FilterCase{"internal embedded", QrvReferenceInternalEmbedded | kAnySelf | kAnyStrength, {SELF, INTERNAL}},
        FilterCase{"external embedded", QrvReferenceExternalEmbedded | kAnySelf | kAnyStrength, {EXTERNAL}}),
    [](const auto& irInfo) {
      std::string lName = irInfo.param.mName;
      for (char& c : lName)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return lName;
    });

TEST(Visitor, EmptyMaskIsCompletedToEveryGroup) {
  VisitorWorld lWorld;
  RecordingVisitor lVisitor(&lWorld.mContext, 0);
  EXPECT_EQ(lVisitor.GetQualities(), 48 + 3840 + 61440 + 15);
  // A partial mask keeps its chosen group and fills the others.
  RecordingVisitor lStrong(&lWorld.mContext, QrvReferenceStrong);
  EXPECT_EQ(lStrong.GetQualities(), 48 + 3840 + 61440 + 1);
}

TEST(Visitor, WeakLayerTurnsStrongKeysWeak) {
  VisitorWorld lWorld;
  RecordingVisitor lStrongOnly(&lWorld.mContext, QrvReferenceStrong);
  RecordingVisitor lAny(&lWorld.mContext, 0);
  {
    LeanWeakLayer lLayer(lStrongOnly);
    CQRVReferenceKey lKey = MakeKey(STANDALONE);
    EXPECT_EQ(lStrongOnly.Visit(lKey, nullptr), VISIT_PRUNE);
    EXPECT_EQ(lStrongOnly.mVisits, 0);
  }
  {
    LeanWeakLayer lLayer(lAny);
    CQRVReferenceKey lKey = MakeKey(STANDALONE);
    EXPECT_EQ(lAny.Visit(lKey, nullptr), VISIT_CONTINUE);
    EXPECT_EQ(lAny.mLastQualities & (QrvReferenceStrong | QrvReferenceWeak), QrvReferenceWeak);
  }
  // Closed again: strong keys are strong.
  CQRVReferenceKey lKey = MakeKey(STANDALONE);
  EXPECT_EQ(lStrongOnly.Visit(lKey, nullptr), VISIT_CONTINUE);
}

}  // namespace
