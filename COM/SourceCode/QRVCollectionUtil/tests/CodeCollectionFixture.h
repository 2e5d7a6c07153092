// The collection fixture as the tests of the integer and unit collections
// use it: their XML node is made once a test and reused, and a visitor that
// records its calls.
#pragma once

#include <string>
#include <vector>

#include "LeanHolders/LeanUniversalVisitor.h"
#include "QRVCollectionUtil/tests/CollectionFixture.h"

namespace code_collection_test {

using namespace collectionutil_test;

// Records every call of a universal visit and answers from a script.
class RecordingVisitor : public LeanUniversalVisitor {
 public:
  VisitCode BeginVisitStructure(int iIndex, KHolder::Context*, KGenerics::SemanticTag iTag) override {
    return hNote("B" + std::to_string(iIndex) + ":" + std::to_string(iTag));
  }
  VisitCode EndVisitStructure(int iIndex, KHolder::Context*, KGenerics::SemanticTag iTag) override {
    return hNote("E" + std::to_string(iIndex) + ":" + std::to_string(iTag));
  }
  VisitCode BeginVisitCollection(int) override { return hNote("BC"); }
  VisitCode EndVisitCollection(int) override { return hNote("EC"); }
  VisitCode VisitInteger(int, int iValue) override { return hNote("I" + std::to_string(iValue)); }

  std::vector<std::string> mCalls;
  // The answer to the call with this text (first match); VISIT_CONTINUE otherwise.
  std::string mWhen;
  VisitCode mAnswer = VISIT_CONTINUE;

 private:
  VisitCode hNote(const std::string& irCall) {
    mCalls.push_back(irCall);
    return irCall == mWhen ? mAnswer : VISIT_CONTINUE;
  }
};

class CodeCollectionTest : public CollectionTest {
 protected:
  // The same element on every call until LoadXML puts a parsed one in its place.
  IDispatch* XMLNode() { return mContext ? mNode.p : CollectionTest::XMLNode(); }
};

}  // namespace code_collection_test
