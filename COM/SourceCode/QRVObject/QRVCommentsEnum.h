// The enumerator over a comments collection: each element is the text of a
// comment as a BSTR variant.
#pragma once

#include "COM/AtlCom.h"
#include "COM/Unknwn.h"

class IQRVComments;

class CQRVCommentsEnum : public CComObjectRootEx<CComMultiThreadModel>, public IEnumVARIANT {
 public:
  BEGIN_COM_MAP(CQRVCommentsEnum)
    COM_INTERFACE_ENTRY(IEnumVARIANT)
  END_COM_MAP()

  CQRVCommentsEnum() = default;
  ~CQRVCommentsEnum();
  CQRVCommentsEnum(const CQRVCommentsEnum&) = delete;
  CQRVCommentsEnum& operator=(const CQRVCommentsEnum&) = delete;

  HRESULT Next(ULONG iCount, VARIANT* opVariants, ULONG* opFetched) override;
  HRESULT Skip(ULONG iCount) override;
  HRESULT Reset() override;
  HRESULT Clone(IEnumVARIANT** oppEnum) override;

  // Once only; holds one reference on the collection.
  HRESULT Init(IQRVComments* ipComments);

 private:
  // 0-based index of the next element; -1 until Init.
  int mCurrent = -1;
  IQRVComments* mComments = nullptr;
};
