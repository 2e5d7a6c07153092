// Automation runtime functions: task memory, BSTR, VARIANT, SAFEARRAY and the
// per-thread error information.
#pragma once

#include "COM/ComTypes.h"

class IErrorInfo;
class ICreateErrorInfo;

// Task memory: the allocator of memory handed across interfaces.
QRV_EXPORT void* CoTaskMemAlloc(size_t cb);
QRV_EXPORT void* CoTaskMemRealloc(void* pv, size_t cb);
QRV_EXPORT void CoTaskMemFree(void* pv);

// BSTR: a 32-bit byte length stored just before the first character, then the
// characters, then a NUL character. Allocation failure answers null.
QRV_EXPORT BSTR SysAllocString(const OLECHAR* psz);
// A null source gives len zeroed characters.
QRV_EXPORT BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui);
// Copies len bytes (none from a null source, which leaves them zero).
QRV_EXPORT BSTR SysAllocStringByteLen(const char* psz, UINT len);
// Replace *pbstr with a copy of psz (which may point into *pbstr); FALSE on failure.
QRV_EXPORT INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz);
QRV_EXPORT INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len);
QRV_EXPORT void SysFreeString(BSTR bstrString);
QRV_EXPORT UINT SysStringLen(BSTR pbstr);
QRV_EXPORT UINT SysStringByteLen(BSTR bstr);

// VARIANT.
QRV_EXPORT void VariantInit(VARIANTARG* pvarg);
// Releases what the variant owns (string, interface, array) and empties it.
QRV_EXPORT HRESULT VariantClear(VARIANTARG* pvarg);
// Deep copy; the destination is cleared first.
QRV_EXPORT HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc);
// Deep copy that follows one level of VT_BYREF.
QRV_EXPORT HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc);
// Conversion; source and destination may be the same variant. The destination
// is left unchanged when the conversion fails.
QRV_EXPORT HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt);
// The locale is accepted; conversions are locale-neutral.
QRV_EXPORT HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid, USHORT wFlags,
                                       VARTYPE vt);

// SAFEARRAY. Dimensions are numbered from 1; rgIndices[i] indexes dimension i + 1.
QRV_EXPORT SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound);
QRV_EXPORT SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
QRV_EXPORT HRESULT SafeArrayDestroy(SAFEARRAY* psa);
QRV_EXPORT UINT SafeArrayGetDim(SAFEARRAY* psa);
QRV_EXPORT UINT SafeArrayGetElemsize(SAFEARRAY* psa);
QRV_EXPORT HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
QRV_EXPORT HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
// Copies the element out: a new BSTR, a deep-copied VARIANT (the output is
// treated as uninitialised), an interface with a reference added.
QRV_EXPORT HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
// pv is the BSTR itself for string arrays, the interface pointer for interface
// arrays, a VARIANT* for variant arrays, else a pointer to the value; the
// array stores its own copy.
QRV_EXPORT HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
QRV_EXPORT HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
QRV_EXPORT HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);
QRV_EXPORT HRESULT SafeArrayLock(SAFEARRAY* psa);
QRV_EXPORT HRESULT SafeArrayUnlock(SAFEARRAY* psa);
QRV_EXPORT HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);
// Changes the count and lower bound of the last dimension.
QRV_EXPORT HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew);
QRV_EXPORT HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt);

// Error information, one object per thread.
QRV_EXPORT HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo);
// Installs perrinfo (which may be null) as the calling thread's error object.
QRV_EXPORT HRESULT SetErrorInfo(ULONG dwReserved, IErrorInfo* perrinfo);
// Hands the calling thread's error object over and clears it; S_FALSE and a
// null answer when there is none.
QRV_EXPORT HRESULT GetErrorInfo(ULONG dwReserved, IErrorInfo** pperrinfo);
