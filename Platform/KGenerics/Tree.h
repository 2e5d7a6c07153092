// The generic property tree: container nodes keyed by integers holding
// integer, GUID, string, boolean and double leaves. The tree owns its nodes.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "COM/ComBase.h"
#include "KGenerics/SemanticTag.h"

namespace KGenerics {

enum NodeType : int {
  NODE_RESERVED = 0,
  NODE_INTEGER = 1,
  NODE_GUID = 2,
  NODE_STRING = 3,
  NODE_DOUBLE = 4,
  NODE_BOOLEAN = 5,
  NODE_VECTOR = 6,
  NODE_MAP = 7,
  NODE_INTEGER_SET = 8,
  NODE_STRING_SET = 9,
};

class Node {
 public:
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  NodeType GetNodeType() const { return mType; }
  SemanticTag GetSemanticTag() const { return mTag; }
  // Retagging serves the conversion of trees of an older layout.
  void SetSemanticTag(SemanticTag iTag) { mTag = iTag; }
  // How long the node's content is meant to live (0 when unset).
  int GetTemporality() const { return mTemporality; }
  void SetTemporality(int iTemporality) { mTemporality = iTemporality; }
  // The key under which the node sits in its parent (-1 for a root).
  int GetIndex() const { return mIndex; }

  // Makes (or replaces) the child under the key; null when this node holds
  // no children or the type is unknown. The third argument is reserved (0).
  virtual Node* AddMember(int iKey, NodeType iType, int iReserved, SemanticTag iTag);

  // A free-standing node of the type; null for an unknown type.
  static std::unique_ptr<Node> Create(NodeType iType, SemanticTag iTag);

 protected:
  Node(NodeType iType, SemanticTag iTag) : mType(iType), mTag(iTag) {}

 private:
  friend class Map;
  NodeType mType;
  SemanticTag mTag;
  int mIndex = -1;
  int mTemporality = 0;
};

// Map and vector nodes: children ordered by key.
class Map : public Node {
 public:
  explicit Map(NodeType iType = NODE_MAP, SemanticTag iTag = TAG_RESERVED) : Node(iType, iTag) {}
  Node* AddMember(int iKey, NodeType iType, int iReserved, SemanticTag iTag) override;
  // The child under the key, or null.
  Node* GetMember(int iKey) const;
  // The child after the key (-1 gives the first), or null at the end.
  Node* NextMember(int iKey) const;
  size_t Count() const { return mMembers.size(); }

 private:
  std::map<int, std::unique_ptr<Node>> mMembers;
};

template <class T, NodeType TYPE>
class Value : public Node {
 public:
  explicit Value(SemanticTag iTag = TAG_RESERVED) : Node(TYPE, iTag) {}
  const T& Get() const { return mValue; }
  void Set(const T& iValue) { mValue = iValue; }

 private:
  T mValue{};
};

typedef Value<int, NODE_INTEGER> Integer;
typedef Value<GUID, NODE_GUID> Guid;
typedef Value<bool, NODE_BOOLEAN> Boolean;
typedef Value<double, NODE_DOUBLE> Double;

class String : public Node {
 public:
  explicit String(SemanticTag iTag = TAG_RESERVED) : Node(NODE_STRING, iTag) {}
  // The text, or null when none was set.
  const wchar_t* Get() const { return mHasValue ? mValue.c_str() : nullptr; }
  void Set(const wchar_t* ipText);

 private:
  std::wstring mValue;
  bool mHasValue = false;
};

// Leaves holding a whole ordered set of integers or strings.
class IntegerSet : public Node {
 public:
  explicit IntegerSet(SemanticTag iTag = TAG_RESERVED) : Node(NODE_INTEGER_SET, iTag) {}
  const std::set<int>& Get() const { return mValue; }
  void Set(std::set<int> iValue) { mValue = std::move(iValue); }

 private:
  std::set<int> mValue;
};

class StringSet : public Node {
 public:
  explicit StringSet(SemanticTag iTag = TAG_RESERVED) : Node(NODE_STRING_SET, iTag) {}
  const std::set<std::wstring>& Get() const { return mValue; }
  void Set(std::set<std::wstring> iValue) { mValue = std::move(iValue); }

 private:
  std::set<std::wstring> mValue;
};

}  // namespace KGenerics
