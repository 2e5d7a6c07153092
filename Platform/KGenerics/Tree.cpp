#include "KGenerics/Tree.h"

namespace KGenerics {

Node::~Node() = default;

Node* Node::AddMember(int, NodeType, int, SemanticTag) { return nullptr; }

std::unique_ptr<Node> Node::Create(NodeType iType, SemanticTag iTag) {
  switch (iType) {
    case NODE_INTEGER: return std::make_unique<Integer>(iTag);
    case NODE_GUID: return std::make_unique<Guid>(iTag);
    case NODE_STRING: return std::make_unique<String>(iTag);
    case NODE_DOUBLE: return std::make_unique<Double>(iTag);
    case NODE_BOOLEAN: return std::make_unique<Boolean>(iTag);
    case NODE_INTEGER_SET: return std::make_unique<IntegerSet>(iTag);
    case NODE_STRING_SET: return std::make_unique<StringSet>(iTag);
    case NODE_VECTOR:
    case NODE_MAP: return std::make_unique<Map>(iType, iTag);
    default: return nullptr;
  }
}

Node* Map::AddMember(int iKey, NodeType iType, int, SemanticTag iTag) {
  std::unique_ptr<Node> lNode = Create(iType, iTag);
  if (!lNode) return nullptr;
  lNode->mIndex = iKey;
  Node* lpNode = lNode.get();
  mMembers[iKey] = std::move(lNode);
  return lpNode;
}

Node* Map::GetMember(int iKey) const {
  auto lIt = mMembers.find(iKey);
  return lIt == mMembers.end() ? nullptr : lIt->second.get();
}

Node* Map::NextMember(int iKey) const {
  auto lIt = iKey == -1 ? mMembers.begin() : mMembers.upper_bound(iKey);
  return lIt == mMembers.end() ? nullptr : lIt->second.get();
}

void String::Set(const wchar_t* ipText) {
  mHasValue = ipText != nullptr;
  mValue = ipText != nullptr ? ipText : L"";
}

}  // namespace KGenerics
