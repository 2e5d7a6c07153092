#include <gtest/gtest.h>

#include "KGenerics/Tree.h"

using namespace KGenerics;

TEST(Tree, MembersAreFoundByKeyAndWalkedInKeyOrder) {
  Map lRoot;
  auto* lpText = static_cast<String*>(lRoot.AddMember(5, NODE_STRING, 0, 3));
  ASSERT_NE(lpText, nullptr);
  EXPECT_EQ(lpText->Get(), nullptr);
  lpText->Set(L"abc");
  lRoot.AddMember(2, NODE_INTEGER, 0, 0);
  EXPECT_EQ(lRoot.GetMember(5), lpText);
  EXPECT_EQ(lRoot.GetMember(4), nullptr);
  EXPECT_EQ(lRoot.NextMember(-1)->GetIndex(), 2);
  EXPECT_EQ(lRoot.NextMember(2)->GetIndex(), 5);
  EXPECT_EQ(lRoot.NextMember(5), nullptr);
  EXPECT_STREQ(lpText->Get(), L"abc");
  EXPECT_EQ(lpText->GetSemanticTag(), 3);
}

TEST(Tree, LeavesHoldNoMembersAndUnknownTypesAreRefused) {
  Map lRoot;
  Node* lpLeaf = lRoot.AddMember(1, NODE_BOOLEAN, 0, 0);
  ASSERT_NE(lpLeaf, nullptr);
  EXPECT_EQ(lpLeaf->AddMember(1, NODE_INTEGER, 0, 0), nullptr);
  EXPECT_EQ(lRoot.AddMember(2, static_cast<NodeType>(99), 0, 0), nullptr);
  // A member added again under the same key replaces the first one.
  lRoot.AddMember(1, NODE_INTEGER, 0, 0);
  EXPECT_EQ(lRoot.GetMember(1)->GetNodeType(), NODE_INTEGER);
}
