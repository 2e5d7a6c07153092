// Makes a first-class class a complete COM object living in its state
// object's buffer. The wrapper adds no storage: one QueryInterface, AddRef and
// Release for every interface, creation in the buffer, and an end of life
// that lean-destructs the object and deletes the buffer without running any
// destructor.
#pragma once

#include <new>

#include "COM/AtlCom.h"
#include "KBase/Buffer.h"
#include "QRVObject/QRVObjectBase.h"

template <class T>
class CComObjectFirstClass : public T {
 public:
  explicit CComObjectFirstClass(CQRVObjectBase* ipBase) : T(ipBase) {}
  CComObjectFirstClass(const CComObjectFirstClass&) = delete;
  CComObjectFirstClass& operator=(const CComObjectFirstClass&) = delete;
  ~CComObjectFirstClass() override = default;

  // The object on the state object, count 0: the creator takes the first
  // reference. The object is handed out also when FinalConstruct fails; a
  // throwing constructor leaves *opp untouched.
  static HRESULT CreateInstance(CComObjectFirstClass<T>** opp, CQRVObjectBase* ipBase) {
    KBase::Buffer* lpBuffer = ipBase->GetBuffer();
    CComObjectFirstClass<T>* lpObject = new (lpBuffer) CComObjectFirstClass<T>(ipBase);
    CComObjectRootBase* lpRoot = static_cast<CComObjectRootBase*>(lpObject);
    lpRoot->SetVoid(nullptr);
    lpRoot->InternalFinalConstructAddRef();
    const HRESULT hr = lpRoot->FinalConstruct();
    lpRoot->InternalFinalConstructRelease();
    *opp = lpObject;
    return hr;
  }

  HRESULT QueryInterface(REFIID irIID, void** oppObject) override {
    return CComObjectRootBase::InternalQueryInterface(static_cast<typename T::_ComMapClass*>(this),
                                                      T::_GetEntries(), irIID, oppObject);
  }
  ULONG AddRef() override { return this->InternalAddRef(); }
  ULONG Release() override {
    const ULONG l = this->InternalRelease();
    if (l != 0) return l;
    // A reference taken and dropped during the teardown brings the count
    // back to 1, never to 0, so no second teardown starts.
    CComObjectRootBase* lpRoot = static_cast<CComObjectRootBase*>(this);
    lpRoot->m_dwRef = 1;
    lpRoot->FinalRelease();
    // Fetched first: the lean destruction detaches the state object.
    KBase::Buffer* lpBuffer = this->GetBuffer();
    this->LeanObjectDestruct();
    if (lpBuffer != nullptr) lpBuffer->Delete();
    return 0;
  }

};
