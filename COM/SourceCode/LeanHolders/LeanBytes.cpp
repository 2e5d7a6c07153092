#include "LeanHolders/LeanBytes.h"

#include <algorithm>
#include <bit>
#include <cwchar>
#include <cstring>
#include <new>
#include <string>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Buffer.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/LeanScalarHolders.h"
#include "LeanHolders/LeanXMLConstants.h"
#include "LeanHolders/ObjectModel.h"
#include "QRVObject/QRVGovernor.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

namespace {

KBase::Buffer* hBufferOf(CQRVGovernor* ipGovernor) { return ipGovernor != nullptr ? ipGovernor->GetBuffer() : nullptr; }

const char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int hBase64Value(wchar_t iChar) {
  if (iChar >= L'A' && iChar <= L'Z') return iChar - L'A';
  if (iChar >= L'a' && iChar <= L'z') return iChar - L'a' + 26;
  if (iChar >= L'0' && iChar <= L'9') return iChar - L'0' + 52;
  if (iChar == L'+') return 62;
  if (iChar == L'/') return 63;
  return -1;
}

}  // namespace

namespace LeanHolders {

void BytesToBase64(const unsigned char* ipBytes, unsigned int iLength, KBase::String& orText) {
  orText.reserve(orText.size() + (iLength + 2) / 3 * 4);
  for (unsigned int i = 0; i < iLength; i += 3) {
    const unsigned int lRest = iLength - i;
    const uint32_t lWord = (uint32_t(ipBytes[i]) << 16) | (lRest > 1 ? uint32_t(ipBytes[i + 1]) << 8 : 0) |
                           (lRest > 2 ? uint32_t(ipBytes[i + 2]) : 0);
    orText += static_cast<wchar_t>(kBase64Digits[(lWord >> 18) & 63]);
    orText += static_cast<wchar_t>(kBase64Digits[(lWord >> 12) & 63]);
    orText += lRest > 1 ? static_cast<wchar_t>(kBase64Digits[(lWord >> 6) & 63]) : L'=';
    orText += lRest > 2 ? static_cast<wchar_t>(kBase64Digits[lWord & 63]) : L'=';
  }
}

bool BytesFromBase64(const wchar_t* ipText, std::vector<unsigned char>& orBytes) {
  orBytes.clear();
  if (ipText == nullptr) return true;
  // Encoders that wrap lines (MIME) put white space between the groups; an
  // attribute value carries it as spaces.
  std::wstring lText;
  for (const wchar_t* lp = ipText; *lp != L'\0'; ++lp)
    if (*lp != L' ' && *lp != L'\t' && *lp != L'\r' && *lp != L'\n') lText += *lp;
  const size_t lLength = lText.size();
  if (lLength % 4 != 0) return false;
  orBytes.reserve(lLength / 4 * 3);
  for (size_t i = 0; i < lLength; i += 4) {
    const bool lLast = i + 4 == lLength;
    int lPad = 0;
    uint32_t lWord = 0;
    for (size_t j = 0; j < 4; ++j) {
      const wchar_t lChar = lText[i + j];
      int lValue = hBase64Value(lChar);
      // Padding only at the end of the last group, at most two characters.
      if (lChar == L'=' && lLast && j >= 2) {
        ++lPad;
        lValue = 0;
      } else if (lValue < 0 || lPad > 0) {
        return false;
      }
      lWord = (lWord << 6) | static_cast<uint32_t>(lValue);
    }
    orBytes.push_back(static_cast<unsigned char>(lWord >> 16));
    if (lPad < 2) orBytes.push_back(static_cast<unsigned char>(lWord >> 8));
    if (lPad < 1) orBytes.push_back(static_cast<unsigned char>(lWord));
  }
  return true;
}

}  // namespace LeanHolders

LeanBytes::LeanBytes(KBase::Buffer*) : mpValue(nullptr), mLength(0), mHeap(false) {}

LeanBytes::LeanBytes(int iLength, KBase::Buffer* ipBuffer) : mpValue(nullptr), mLength(0), mHeap(false) {
  if (iLength > 0) NewBytes(static_cast<unsigned int>(iLength), ipBuffer);
}

LeanBytes::~LeanBytes() {
  if (mHeap) delete[] mpValue;
}

unsigned char* LeanBytes::NewBytes(unsigned int iLength, KBase::Buffer* ipBuffer) {
  unsigned char* lpNew = nullptr;
  try {
    lpNew = ipBuffer != nullptr ? static_cast<unsigned char*>(ipBuffer->Allocate(iLength, 1))
                                : new unsigned char[iLength];
  } catch (const std::bad_alloc&) {
    lpNew = nullptr;
  }
  if (mHeap) delete[] mpValue;
  mpValue = lpNew;
  mHeap = lpNew != nullptr && ipBuffer == nullptr;
  mLength = lpNew != nullptr ? iLength : 0;
  return lpNew;
}

void LeanBytes::Clear(KBase::Buffer* ipBuffer) {
  if (ipBuffer == nullptr) {
    if (mHeap) delete[] mpValue;
    mpValue = nullptr;
    mHeap = false;
  }
  mLength = 0;
}

void LeanBytes::AssignBytes(unsigned int iLength, const unsigned char* ipSource, KBase::Buffer* ipBuffer) {
  if (iLength == 0 || ipSource == nullptr) {
    Clear(ipBuffer);
    return;
  }
  if (iLength > mLength && NewBytes(iLength, ipBuffer) == nullptr) return;
  std::memmove(mpValue, ipSource, iLength);
  mLength = iLength;
}

HRESULT LeanBytes::SetFromSafeArray(SAFEARRAY* ipArray, KBase::Buffer* ipBuffer) {
  if (ipArray == nullptr) return E_INVALIDARG;
  void* lpData = nullptr;
  HRESULT hr = SafeArrayAccessData(ipArray, &lpData);
  if (FAILED(hr)) return hr;
  LONG lLower = 0, lUpper = -1;
  SafeArrayGetLBound(ipArray, 1, &lLower);
  SafeArrayGetUBound(ipArray, 1, &lUpper);
  const long long lCount = static_cast<long long>(lUpper) - lLower + 1;
  const unsigned int lLength = lCount > 0 ? static_cast<unsigned int>(lCount) : 0;
  AssignBytes(lLength, static_cast<const unsigned char*>(lpData), ipBuffer);
  SafeArrayUnaccessData(ipArray);
  return lLength > 0 && mLength == 0 ? E_OUTOFMEMORY : S_OK;
}

HRESULT LeanBytes::CopyToSafeArray(SAFEARRAY** oppArray) const {
  if (oppArray == nullptr) return E_POINTER;
  *oppArray = SafeArrayCreateVector(VT_UI1, 0, mLength);
  if (*oppArray == nullptr) return E_OUTOFMEMORY;
  if (mLength > 0) {
    void* lpData = nullptr;
    HRESULT hr = SafeArrayAccessData(*oppArray, &lpData);
    if (FAILED(hr)) {
      SafeArrayDestroy(*oppArray);
      *oppArray = nullptr;
      return hr;
    }
    std::memcpy(lpData, mpValue, mLength);
    SafeArrayUnaccessData(*oppArray);
  }
  return S_OK;
}

void LeanBytes::SetLength(unsigned int iLength, KBase::Buffer* ipBuffer) {
  if (iLength == 0) {
    Clear(ipBuffer);
    return;
  }
  if (iLength <= mLength) {
    mLength = iLength;
    return;
  }
  unsigned char* lpNew = nullptr;
  try {
    lpNew = ipBuffer != nullptr ? static_cast<unsigned char*>(ipBuffer->Allocate(iLength, 1))
                                : new unsigned char[iLength];
  } catch (const std::bad_alloc&) {
    lpNew = nullptr;
  }
  if (lpNew == nullptr) {
    Clear(ipBuffer);
    return;
  }
  if (mLength > 0) std::memcpy(lpNew, mpValue, mLength);
  std::memset(lpNew + mLength, 0, iLength - mLength);
  if (mHeap) delete[] mpValue;
  mpValue = lpNew;
  mHeap = ipBuffer == nullptr;
  mLength = iLength;
}

void LeanBytes::SetZero() {
  if (mLength > 0) std::memset(mpValue, 0, mLength);
}

void LeanBytes::CopyInBytes(unsigned int iLength, const unsigned char* ipSource) {
  if (mLength == 0) return;
  const unsigned int lCopied = ipSource != nullptr ? std::min(iLength, mLength) : 0;
  if (lCopied > 0) std::memmove(mpValue, ipSource, lCopied);
  std::memset(mpValue + lCopied, 0, mLength - lCopied);
}

void LeanBytes::CopyOutBytes(unsigned int iLength, unsigned char* opTarget) const {
  if (opTarget == nullptr || iLength == 0) return;
  const unsigned int lCopied = std::min(iLength, mLength);
  if (lCopied > 0) std::memmove(opTarget, mpValue, lCopied);
  std::memset(opTarget + lCopied, 0, iLength - lCopied);
}

HRESULT LeanBytes::GetBit(int iBit, bool* opValue) const {
  if (opValue == nullptr) return E_POINTER;
  *opValue = false;
  if (iBit < 0 || static_cast<unsigned int>(iBit) / 8 >= mLength) return E_INVALIDARG;
  *opValue = (mpValue[iBit / 8] & (0x80u >> (iBit % 8))) != 0;
  return S_OK;
}

HRESULT LeanBytes::SetBit(int iBit, bool iValue) {
  if (iBit < 0 || static_cast<unsigned int>(iBit) / 8 >= mLength) return E_INVALIDARG;
  const unsigned char lMask = static_cast<unsigned char>(0x80u >> (iBit % 8));
  if (iValue)
    mpValue[iBit / 8] |= lMask;
  else
    mpValue[iBit / 8] &= static_cast<unsigned char>(~lMask);
  return S_OK;
}

int LeanBytes::GetBitCount() const {
  int lCount = 0;
  for (unsigned int i = 0; i < mLength; ++i) lCount += std::popcount(static_cast<unsigned int>(mpValue[i]));
  return lCount;
}

void LeanBytes::Populate(CQRVGovernor* ipGovernor, const LeanBytes& irSource) {
  if (&irSource == this) return;
  AssignBytes(irSource.mLength, irSource.mpValue, hBufferOf(ipGovernor));
}

void LeanBytes::Write(KSerialization::WriteBlockStream& irStream, int) const {
  irStream << mLength;
  if (mLength > 0) irStream.WriteRaw(mpValue, mLength);
}

void LeanBytes::Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int) {
  KBase::Buffer* lpBuffer = hBufferOf(ipGovernor);
  unsigned int lLength = 0;
  irStream >> lLength;
  if (lLength == 0) {
    Clear(lpBuffer);
    return;
  }
  // A length from outside must not make us allocate what the stream cannot hold.
  if (lLength > irStream.GetSize() - irStream.GetPosition())
    throw KSerialization::ReadStreamException(L"byte array longer than its stream");
  if (lLength > mLength) {
    Clear(lpBuffer);
    if (NewBytes(lLength, lpBuffer) == nullptr) return;
  }
  mLength = lLength;
  if (irStream.ReadRaw(mpValue, lLength) != lLength)
    throw KSerialization::ReadStreamException(L"byte array longer than its block");
}

void LeanBytes::Size(StreamSize& irSize, int) const {
  irSize.AccumulateIntegers(1);
  irSize.AccumulateBytes(static_cast<int>(mLength));
}

HRESULT LeanBytes::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag) const {
  if (ipContext == nullptr || ipParent == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->CreateChildElement(ipParent, ipTag, &lElement);
  if (FAILED(hr)) return hr;
  KBase::String lText;
  LeanHolders::BytesToBase64(mpValue, mLength, lText);
  CComVariant lValue(lText.c_str());
  return ipContext->SetAttribute(lElement, Att_LeanValue, lValue);
}

HRESULT LeanBytes::ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent,
                           const wchar_t* ipTag) {
  if (ipParent == nullptr) return E_NOINTERFACE;
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  if (FAILED(ipParent->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode))) || !lNode)
    return E_NOINTERFACE;
  if (ipContext == nullptr) return E_INVALIDARG;
  CComPtr<IDispatch> lElement;
  HRESULT hr = ipContext->FindChildElement(ipParent, ipTag, &lElement);
  if (FAILED(hr)) return hr;
  if (hr != S_OK || !lElement) return S_OK;
  CComVariant lValue;
  hr = ipContext->GetAttribute(lElement, Att_LeanValue, &lValue);
  if (FAILED(hr)) return hr;
  hr = lValue.ChangeType(VT_BSTR);
  if (FAILED(hr)) return hr;
  std::vector<unsigned char> lBytes;
  if (!LeanHolders::BytesFromBase64(lValue.bstrVal, lBytes)) return E_ZKT_XML_SYNTAX_ERROR;
  KBase::Buffer* lpBuffer = hBufferOf(ipGovernor);
  if (lBytes.empty()) {
    Clear(lpBuffer);
    return S_OK;
  }
  const unsigned int lLength = static_cast<unsigned int>(lBytes.size());
  if (lLength > mLength && NewBytes(lLength, lpBuffer) == nullptr) return E_OUTOFMEMORY;
  std::memcpy(mpValue, lBytes.data(), lLength);
  mLength = lLength;
  return S_OK;
}

void LeanBytes::WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const {
  if (!iFirst) ioOut += L',';
  if (ipName != nullptr) {
    ioOut += L'"';
    ioOut += ipName;
    ioOut += L"\":";
  }
  ioOut += L'"';
  LeanHolders::BytesToBase64(mpValue, mLength, ioOut);
  ioOut += L'"';
}

bool LeanBytes::operator==(const LeanBytes& irOther) const {
  return mLength == irOther.mLength && (mLength == 0 || std::memcmp(mpValue, irOther.mpValue, mLength) == 0);
}
