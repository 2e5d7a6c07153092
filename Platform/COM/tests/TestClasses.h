// Small component classes of the test executable: maps with plain, "via",
// chained and aggregated entries, and a log of life-cycle events.
#pragma once

#include <string>
#include <vector>

#include "COM/Atl.h"
#include "TestIds.h"

class IAlpha : public IDispatch {
 public:
  virtual HRESULT Alpha(LONG* opValue) = 0;
};
class IBeta : public IUnknown {
 public:
  virtual HRESULT Beta(LONG* opValue) = 0;
};
class IGamma : public IUnknown {
 public:
  virtual HRESULT Gamma(LONG* opValue) = 0;
};

inline constexpr IID IID_IAlpha = hTestGuid("Qrv.Test.IAlpha");
inline constexpr IID IID_IBeta = hTestGuid("Qrv.Test.IBeta");
inline constexpr IID IID_IGamma = hTestGuid("Qrv.Test.IGamma");
inline constexpr CLSID CLSID_Dog = hTestGuid("Qrv.Test.Dog");
inline constexpr CLSID CLSID_Solo = hTestGuid("Qrv.Test.Solo");
inline constexpr CLSID CLSID_Later = hTestGuid("Qrv.Test.Later");

QRV_DECLARE_IID(IAlpha, IID_IAlpha);
QRV_DECLARE_IID(IBeta, IID_IBeta);
QRV_DECLARE_IID(IGamma, IID_IGamma);

// What the test classes did, in order.
extern std::vector<std::string> gEvents;

// A base class with its own map, reached from derived maps by a chain.
class CAnimal : public CComObjectRootEx<CComMultiThreadModel>, public IBeta {
 public:
  BEGIN_COM_MAP(CAnimal)
  COM_INTERFACE_ENTRY(IBeta)
  END_COM_MAP()

  HRESULT Beta(LONG* opValue) override {
    *opValue = 2;
    return S_OK;
  }
};

class CDog : public CAnimal, public CComCoClass<CDog, &CLSID_Dog>, public IDispatchImpl<IAlpha, &IID_IAlpha> {
 public:
  CDog() { m_pcritsec = new CComAutoCriticalSection(-3); }
  ~CDog() { gEvents.push_back("~CDog"); }

  BEGIN_COM_MAP(CDog)
  COM_INTERFACE_ENTRY(IAlpha)
  COM_INTERFACE_ENTRY2(IDispatch, IAlpha)
  COM_INTERFACE_ENTRY_CHAIN(CAnimal)
  END_COM_MAP()

  HRESULT FinalConstruct() {
    gEvents.push_back("CDog::FinalConstruct");
    return S_OK;
  }
  void FinalRelease() { gEvents.push_back("CDog::FinalRelease"); }

  HRESULT Alpha(LONG* opValue) override {
    Lock();
    Lock();  // the object's critical section is recursive
    *opValue = 1;
    Unlock();
    Unlock();
    return S_OK;
  }
};

// Aggregated inside CKennel.
class CKeeper : public CComObjectRootEx<CComMultiThreadModel>, public IGamma {
 public:
  ~CKeeper() { gEvents.push_back("~CKeeper"); }

  BEGIN_COM_MAP(CKeeper)
  COM_INTERFACE_ENTRY(IGamma)
  END_COM_MAP()

  void FinalRelease() { gEvents.push_back("CKeeper::FinalRelease"); }
  HRESULT Gamma(LONG* opValue) override {
    *opValue = 3;
    return S_OK;
  }
};

// Aggregates a CKeeper and exposes its IGamma as its own.
class CKennel : public CComObjectRootEx<CComMultiThreadModel>, public IAlpha {
 public:
  ~CKennel() { gEvents.push_back("~CKennel"); }

  DECLARE_PROTECT_FINAL_CONSTRUCT()

  BEGIN_COM_MAP(CKennel)
  COM_INTERFACE_ENTRY(IAlpha)
  COM_INTERFACE_ENTRY_AGGREGATE(IID_IGamma, mpKeeper)
  COM_INTERFACE_ENTRY_AGGREGATE(IID_IMarshal, mpNoMarshaler)
  END_COM_MAP()

  HRESULT FinalConstruct() {
    return CComCreator<CComAggObject<CKeeper>>::CreateInstance(GetControllingUnknown(), IID_IUnknown,
                                                                reinterpret_cast<void**>(&mpKeeper));
  }
  void FinalRelease() {
    gEvents.push_back("CKennel::FinalRelease");
    mpKeeper.Release();
  }

  HRESULT Alpha(LONG* opValue) override {
    *opValue = 10;
    return S_OK;
  }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

  CComPtr<IUnknown> mpKeeper;
  CComPtr<IUnknown> mpNoMarshaler;  // no free-threaded marshaler: IMarshal is refused
};

// A class that refuses to be aggregated.
class CSolo : public CComObjectRootEx_NoLock<CComMultiThreadModel>,
              public CComCoClass<CSolo, &CLSID_Solo>,
              public IBeta {
 public:
  DECLARE_NOT_AGGREGATABLE(CSolo)

  BEGIN_COM_MAP(CSolo)
  COM_INTERFACE_ENTRY(IBeta)
  END_COM_MAP()

  HRESULT Beta(LONG* opValue) override {
    *opValue = 5;
    return S_OK;
  }
};
