// BSTR and task memory.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "COM/OleAuto.h"

namespace {

constexpr size_t kPrefix = sizeof(uint32_t);

// Allocates room for iByteLen bytes behind the length prefix, padded to whole
// characters and followed by a NUL character; everything after the first
// iByteLen bytes is zero.
BSTR hAllocate(UINT iByteLen) {
  size_t nData = (static_cast<size_t>(iByteLen) + sizeof(OLECHAR) - 1) / sizeof(OLECHAR) * sizeof(OLECHAR);
  size_t nTotal = kPrefix + nData + sizeof(OLECHAR);
  char* pBlock = static_cast<char*>(std::malloc(nTotal));
  if (pBlock == nullptr) return nullptr;
  uint32_t nLen = iByteLen;
  std::memcpy(pBlock, &nLen, kPrefix);
  std::memset(pBlock + kPrefix + iByteLen, 0, nTotal - kPrefix - iByteLen);
  return reinterpret_cast<BSTR>(pBlock + kPrefix);
}

// The byte length of iChars characters, when it fits the 32-bit prefix.
bool hByteLength(size_t iChars, UINT& orBytes) {
  if (iChars > UINT_MAX / sizeof(OLECHAR)) return false;
  orBytes = static_cast<UINT>(iChars * sizeof(OLECHAR));
  return true;
}

}  // namespace

void* CoTaskMemAlloc(size_t cb) { return std::malloc(cb == 0 ? 1 : cb); }

void* CoTaskMemRealloc(void* pv, size_t cb) { return std::realloc(pv, cb == 0 ? 1 : cb); }

void CoTaskMemFree(void* pv) { std::free(pv); }

BSTR SysAllocString(const OLECHAR* psz) {
  if (psz == nullptr) return nullptr;
  return SysAllocStringLen(psz, static_cast<UINT>(std::min<size_t>(std::wcslen(psz), UINT_MAX)));
}

BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui) {
  UINT nBytes = 0;
  if (!hByteLength(ui, nBytes)) return nullptr;
  BSTR bstr = hAllocate(nBytes);
  if (bstr == nullptr) return nullptr;
  if (strIn != nullptr)
    std::memcpy(bstr, strIn, nBytes);
  else
    std::memset(bstr, 0, nBytes);
  return bstr;
}

BSTR SysAllocStringByteLen(const char* psz, UINT len) {
  BSTR bstr = hAllocate(len);
  if (bstr == nullptr) return nullptr;
  if (psz != nullptr)
    std::memcpy(bstr, psz, len);
  else
    std::memset(bstr, 0, len);
  return bstr;
}

INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
  if (pbstr == nullptr) return FALSE;
  // The new string is built before the old one goes: psz may point into it.
  BSTR bstrNew = SysAllocString(psz);
  if (psz != nullptr && bstrNew == nullptr) return FALSE;
  SysFreeString(*pbstr);
  *pbstr = bstrNew;
  return TRUE;
}

INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len) {
  if (pbstr == nullptr) return FALSE;
  BSTR bstrNew = SysAllocStringLen(psz, len);
  if (bstrNew == nullptr) return FALSE;
  if (psz == nullptr && *pbstr != nullptr) {
    // Without a source the string is resized: what fits is kept.
    UINT nKeep = std::min(SysStringLen(*pbstr), len);
    std::memcpy(bstrNew, *pbstr, nKeep * sizeof(OLECHAR));
  }
  SysFreeString(*pbstr);
  *pbstr = bstrNew;
  return TRUE;
}

void SysFreeString(BSTR bstrString) {
  if (bstrString == nullptr) return;
  std::free(reinterpret_cast<char*>(bstrString) - kPrefix);
}

UINT SysStringByteLen(BSTR bstr) {
  if (bstr == nullptr) return 0;
  uint32_t nLen = 0;
  std::memcpy(&nLen, reinterpret_cast<const char*>(bstr) - kPrefix, kPrefix);
  return nLen;
}

UINT SysStringLen(BSTR pbstr) { return SysStringByteLen(pbstr) / sizeof(OLECHAR); }
