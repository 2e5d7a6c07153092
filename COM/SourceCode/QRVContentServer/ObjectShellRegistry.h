// The class table of the content server's object factory: which class serves
// which object type code. Each family enters its own classes from a source
// file in its folder, so that the factory includes none of their headers and
// a new family touches no central list.
#pragma once

#include "COM/ComBase.h"
#include "QRVObject/ComObjectFirstClass.h"

class CQRVObjectBase;
class CQRVObjectInfo;
enum EnumQRVObjectType : int;

class CQRVShellTable {
 public:
  // Builds the class's object on the state object (already in its buffer)
  // with no reference taken; *oppObject is set when there is an object.
  using Creator = HRESULT (*)(CQRVObjectBase* ipBase, CQRVObjectInfo** oppObject);

  struct ShellClass {
    Creator mCreate = nullptr;
    // Whether a failed FinalConstruct fails the creation.
    bool mCheckFinalConstruct = false;
    // Whether the object takes the requested code instead of its class's own
    // (one class serving a second type).
    bool mRetype = false;
  };

  // The usual creation: the object is handed out also when FinalConstruct
  // failed.
  template <class T>
  static HRESULT CreateShell(CQRVObjectBase* ipBase, CQRVObjectInfo** oppObject) {
    CComObjectFirstClass<T>* lpObject = nullptr;
    const HRESULT hr = CComObjectFirstClass<T>::CreateInstance(&lpObject, ipBase);
    *oppObject = lpObject;
    return hr;
  }

  // The class entered for the code; null when none is.
  static const ShellClass* Find(EnumQRVObjectType iType);

  // Enters one class at static initialisation; a family keeps one per type
  // code in its registration file. The archive of those files is linked
  // whole, since nothing refers to these objects by name. A code entered
  // twice, or below one, stops the process: two families claim one type.
  class CRegistration {
   public:
    CRegistration(EnumQRVObjectType iType, Creator iCreate, bool iCheckFinalConstruct, bool iRetype = false);
  };
};
