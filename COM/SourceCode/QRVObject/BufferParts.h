// Parts an object creates in its buffer: made, replaced and dropped the same
// way by every owner.
#pragma once

#include "KBase/Buffer.h"
#include "QRVObject/ComSubjectObject.h"

namespace QRVObjectParts {

// A part governed by ipGovernor, in the buffer; without a buffer it lives on
// the heap. A throwing constructor gives the memory back either way.
template <class T>
T* hMakePart(KBase::Buffer* ipBuffer, CQRVGovernor* ipGovernor) {
  if (ipBuffer == nullptr) return new CComSubjectObject<T>(ipGovernor);
  return new (ipBuffer) CComSubjectObject<T>(ipGovernor);
}

// Lean-destructs the part; a heap part (no buffer) is also freed.
template <class T>
void hDropPart(KBase::Buffer* ipBuffer, T*& iorPart) {
  if (iorPart == nullptr) return;
  iorPart->LeanDestruct();
  if (ipBuffer == nullptr) delete static_cast<CComSubjectObject<T>*>(iorPart);
  iorPart = nullptr;
}

// A new part takes the place of the previous one, which is dropped only once
// the new one exists.
template <class T>
void hReplacePart(KBase::Buffer* ipBuffer, T*& iorPart, CQRVGovernor* ipGovernor) {
  T* lpNew = hMakePart<T>(ipBuffer, ipGovernor);
  hDropPart(ipBuffer, iorPart);
  iorPart = lpNew;
}

}  // namespace QRVObjectParts
