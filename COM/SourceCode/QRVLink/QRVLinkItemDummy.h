// The class of generic objects and of the types without a class of their own:
// the object-info interfaces only. Its definition comes with the link family.
#pragma once

#include "QRVObject/QRVObjectInfo.h"

// Stand-in for the link family's generic class: object-info interfaces only; lacks the link item's definition, forms.
class CQRVLinkItemDummy : public CQRVObjectInfo {
 public:
  explicit CQRVLinkItemDummy(CQRVObjectBase* ipBase) : CQRVObjectInfo(QrvTypeGeneric, ipBase) {}

  const IID& HolderContextGetIID() override { return IID_ICQRVObjectInfo; }
};
