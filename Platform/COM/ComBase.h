// Basic COM types and codes shared by every layer above the platform.
// Kept free of templates and heavy includes: nearly every file includes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#define QRV_EXPORT __attribute__((visibility("default")))
#define QRV_HIDDEN __attribute__((visibility("hidden")))
#define STDMETHODCALLTYPE

typedef int32_t HRESULT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int32_t INT;
typedef uint32_t UINT;
typedef int32_t BOOL;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef uint8_t BYTE;
typedef int8_t CHAR;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uint32_t LCID;
typedef uint16_t LANGID;
typedef int32_t DISPID;
typedef int16_t VARIANT_BOOL;
typedef double DATE;
typedef uint16_t VARTYPE;
// Characters are the platform's 4-byte wchar_t.
typedef wchar_t OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
typedef OLECHAR* BSTR;

#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)
#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

// GUIDs are only 4-byte aligned: compare bytes, never through wider loads.
inline bool InlineIsEqualGUID(REFGUID a, REFGUID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool IsEqualGUID(REFGUID a, REFGUID b) { return InlineIsEqualGUID(a, b); }
inline bool IsEqualIID(REFIID a, REFIID b) { return InlineIsEqualGUID(a, b); }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return InlineIsEqualGUID(a, b); }
inline bool operator==(REFGUID a, REFGUID b) { return InlineIsEqualGUID(a, b); }
inline bool operator!=(REFGUID a, REFGUID b) { return !InlineIsEqualGUID(a, b); }
// Field-wise order, so that sorted containers list ids the way their text reads.
inline bool operator<(REFGUID a, REFGUID b) {
  if (a.Data1 != b.Data1) return a.Data1 < b.Data1;
  if (a.Data2 != b.Data2) return a.Data2 < b.Data2;
  if (a.Data3 != b.Data3) return a.Data3 < b.Data3;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return a.Data4[i] < b.Data4[i];
  return false;
}

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
#define IID_NULL GUID_NULL
#define CLSID_NULL GUID_NULL

// Hashed containers keyed by GUID: COM/GuidHash.h.

#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
// Answers the HRESULT of expr from the enclosing function when it failed.
#define HR_RETURN(expr)                    \
  do {                                     \
    const HRESULT lhrStep_ = (expr);       \
    if (FAILED(lhrStep_)) return lhrStep_; \
  } while (false)
#define MAKE_HRESULT(sev, fac, code) \
  ((HRESULT)(((uint32_t)(sev) << 31) | ((uint32_t)(fac) << 16) | ((uint32_t)(code))))
#define HRESULT_CODE(hr) ((hr)&0xFFFF)
#define QRV_HR(x) ((HRESULT)(uint32_t)(x))

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_NOTIMPL QRV_HR(0x80004001)
#define E_NOINTERFACE QRV_HR(0x80004002)
#define E_POINTER QRV_HR(0x80004003)
#define E_ABORT QRV_HR(0x80004004)
#define E_FAIL QRV_HR(0x80004005)
#define E_UNEXPECTED QRV_HR(0x8000FFFF)
#define E_ACCESSDENIED QRV_HR(0x80070005)
#define E_HANDLE QRV_HR(0x80070006)
#define E_OUTOFMEMORY QRV_HR(0x8007000E)
#define E_INVALIDARG QRV_HR(0x80070057)
#define CLASS_E_NOAGGREGATION QRV_HR(0x80040110)
#define CLASS_E_CLASSNOTAVAILABLE QRV_HR(0x80040111)
#define REGDB_E_CLASSNOTREG QRV_HR(0x80040154)
#define CO_E_DLLNOTFOUND QRV_HR(0x800401F8)
#define CO_E_ERRORINDLL QRV_HR(0x800401F9)
#define DISP_E_UNKNOWNINTERFACE QRV_HR(0x80020001)
#define DISP_E_MEMBERNOTFOUND QRV_HR(0x80020003)
#define DISP_E_PARAMNOTFOUND QRV_HR(0x80020004)
#define DISP_E_TYPEMISMATCH QRV_HR(0x80020005)
#define DISP_E_UNKNOWNNAME QRV_HR(0x80020006)
#define DISP_E_BADVARTYPE QRV_HR(0x80020008)
#define DISP_E_EXCEPTION QRV_HR(0x80020009)
#define DISP_E_OVERFLOW QRV_HR(0x8002000A)
#define DISP_E_BADINDEX QRV_HR(0x8002000B)
#define DISP_E_BADPARAMCOUNT QRV_HR(0x8002000E)
#define DISP_E_PARAMNOTOPTIONAL QRV_HR(0x8002000F)
#define DISP_E_DIVBYZERO QRV_HR(0x80020012)
#define STG_E_INVALIDFUNCTION QRV_HR(0x80030001)
#define STG_E_INVALIDPOINTER QRV_HR(0x80030009)
#define STG_E_MEDIUMFULL QRV_HR(0x80030070)
#define STG_E_SEEKERROR QRV_HR(0x80030019)
#define STG_E_ACCESSDENIED QRV_HR(0x80030005)
#define DISP_E_ARRAYISLOCKED QRV_HR(0x8002000D)
#define CO_E_NOTINITIALIZED QRV_HR(0x800401F0)
#define CO_E_OBJNOTREG QRV_HR(0x800401FB)
#define SELFREG_E_CLASS QRV_HR(0x80040201)

typedef float FLOAT;
typedef double DOUBLE;
typedef LONG SCODE;
typedef void* LPVOID;

typedef union {
  struct {
    DWORD LowPart;
    LONG HighPart;
  };
  LONGLONG QuadPart;
} LARGE_INTEGER;

typedef union {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  };
  ULONGLONG QuadPart;
} ULARGE_INTEGER;

// The interface id of an interface type, the stand-in for a compiler-supplied
// uuid: ids of our own interfaces are generated data, so the mapping is declared
// beside them with QRV_DECLARE_IID, at global namespace scope.
template <class I>
struct qrv_iid_of;

#define QRV_DECLARE_IID(Interface, iidConstant)                          \
  template <>                                                          \
  struct qrv_iid_of<Interface> {                                       \
    static constexpr const IID& value() noexcept { return iidConstant; } \
  }

#define QRV_IID_OF(Interface) (qrv_iid_of<Interface>::value())
