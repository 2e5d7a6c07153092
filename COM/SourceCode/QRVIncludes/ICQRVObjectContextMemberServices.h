// What the object model asks of the object context that owns an object: the
// user runtime of its session and the registration of new members. The host
// supplies the object contexts.
#pragma once

#include "COM/Unknwn.h"

class ICQRVObjectInfo;
class IQRVUserRuntime;

class ICQRVObjectContextMemberServices : public IUnknown {
 public:
  // The runtime of the context's session with one reference, or null.
  virtual HRESULT GetUserRuntime(IQRVUserRuntime** oppRuntime) = 0;
  // Makes the object a member of the context; a positive answer is success.
  virtual HRESULT RegisterMember(ICQRVObjectInfo* ipObject) = 0;
};
