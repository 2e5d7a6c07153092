// What the shared COM helpers answer about object types: every type the
// object model and the holders name as prompt-carrying or embeddable.
#include <gtest/gtest.h>

#include <set>

#include "KCOMShared/ObjectTypes.h"

namespace {

TEST(SupportsPromptsTest, EveryTypeThatCarriesPrompts) {
  // The archive writes the instances of 15, 53 and 58 inside the embedded
  // folder block (type-15 objects can carry prompts); the prompts and the
  // access checks name filters, templates, reports, metrics, aggregate
  // metrics, prompts, documents, security filters and dashboard templates.
  const std::set<int> kPrompts = {1, 2, 3, 4, 7, 10, 15, 53, 55, 58, 64};
  for (int lType = -1; lType <= 80; ++lType) {
    SCOPED_TRACE(lType);
    EXPECT_EQ(KCOMShared::SupportsPrompts(lType), kPrompts.count(lType) != 0);
  }
}

TEST(SupportsEmbeddedTest, EveryTypeThatTakesPartInEmbedding) {
  // At least templates, metrics, styles, prompts, resolutions,
  // formats, consolidation elements and graph styles, and the types that
  // hold them (filters, reports, documents, dashboard templates).
  const std::set<int> kRequired = {2, 4, 6, 10, 19, 23, 48, 61};
  const std::set<int> kEmbedded = {1, 2, 3, 4, 6, 10, 19, 23, 48, 55, 61, 64};
  for (int lType : kRequired) EXPECT_TRUE(KCOMShared::SupportsEmbedded(lType)) << lType;
  for (int lType = -1; lType <= 80; ++lType) {
    SCOPED_TRACE(lType);
    EXPECT_EQ(KCOMShared::SupportsEmbedded(lType), kEmbedded.count(lType) != 0);
  }
}

}  // namespace
