#include "LeanHolders/HolderObjectReference.h"

#include "KGenerics/Tree.h"

namespace KHolder {

namespace {

template <class T>
T* hMember(KGenerics::Map* ipMap, int iKey, KGenerics::NodeType iType) {
  if (ipMap == nullptr) return nullptr;
  KGenerics::Node* lpNode = ipMap->GetMember(iKey);
  return lpNode != nullptr && lpNode->GetNodeType() == iType ? static_cast<T*>(lpNode) : nullptr;
}

template <class T, class V>
void hSet(KGenerics::Map* ipMap, int iKey, KGenerics::NodeType iType, const V& irValue) {
  if (ipMap == nullptr) return;
  if (auto* lp = static_cast<T*>(ipMap->AddMember(iKey, iType, 0, KGenerics::TAG_RESERVED))) lp->Set(irValue);
}

}  // namespace

void ObjectReference::SetFromSerialization(const GUID& irID, EnumQRVObjectType iType, const GUID& irProjectID,
                                           const GUID& irContainerID, EnumQRVObjectType iContainerType) {
  hSet<KGenerics::Guid>(mpMap, KEY_ID, KGenerics::NODE_GUID, irID);
  hSet<KGenerics::Integer>(mpMap, KEY_TYPE, KGenerics::NODE_INTEGER, static_cast<int>(iType));
  hSet<KGenerics::Guid>(mpMap, KEY_PROJECT_ID, KGenerics::NODE_GUID, irProjectID);
  hSet<KGenerics::Guid>(mpMap, KEY_CONTAINER_ID, KGenerics::NODE_GUID, irContainerID);
  hSet<KGenerics::Integer>(mpMap, KEY_CONTAINER_TYPE, KGenerics::NODE_INTEGER, static_cast<int>(iContainerType));
}

void ObjectReference::SetExplicitWeak(bool iWeak) {
  hSet<KGenerics::Boolean>(mpMap, KEY_EXPLICIT_WEAK, KGenerics::NODE_BOOLEAN, iWeak);
}

bool ObjectReference::IsExplicitWeak() const {
  auto* lp = hMember<KGenerics::Boolean>(mpMap, KEY_EXPLICIT_WEAK, KGenerics::NODE_BOOLEAN);
  return lp != nullptr && lp->Get();
}

GUID ObjectReference::hGuid(int iKey) const {
  auto* lp = hMember<KGenerics::Guid>(mpMap, iKey, KGenerics::NODE_GUID);
  return lp != nullptr ? lp->Get() : GUID_NULL;
}

int ObjectReference::hInteger(int iKey) const {
  auto* lp = hMember<KGenerics::Integer>(mpMap, iKey, KGenerics::NODE_INTEGER);
  return lp != nullptr ? lp->Get() : 0;
}

}  // namespace KHolder
