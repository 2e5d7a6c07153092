// Makes a part class a complete COM object. A part has no count of its own:
// every reference on it is a reference on its governor, so the part lives as
// long as its owner and ends with the owner's buffer, never on its own.
#pragma once

#include "QRVObject/QRVSecondClassObject.h"

template <class T>
class CComSubjectObject : public T {
 public:
  explicit CComSubjectObject(CQRVGovernor* ipGovernor) : T(ipGovernor) {
    // Its answer is not examined: the part is used as constructed.
    this->FinalConstruct();
  }
  CComSubjectObject(const CComSubjectObject&) = delete;
  CComSubjectObject& operator=(const CComSubjectObject&) = delete;
  ~CComSubjectObject() override { this->FinalRelease(); }

  HRESULT QueryInterface(REFIID irIID, void** oppObject) override {
    return T::InternalQueryInterface(static_cast<typename T::_ComMapClass*>(this), T::_GetEntries(), irIID,
                                     oppObject);
  }
  ULONG AddRef() override { return this->OuterAddRef(); }
  ULONG Release() override { return this->OuterRelease(); }
};
