#include "QRVCollectionUtil/Comments.h"

#include <new>

#include "COM/OleAuto.h"

namespace {

typedef std::vector<std::wstring> Texts;

HRESULT hCount(const Texts& irTexts, int* opCount) {
  if (opCount == nullptr) return E_POINTER;
  *opCount = static_cast<int>(irTexts.size());
  return S_OK;
}

HRESULT hItem(const Texts& irTexts, int iIndex, BSTR* opText) {
  if (opText == nullptr) return E_POINTER;
  *opText = nullptr;
  if (iIndex < 1 || static_cast<size_t>(iIndex) > irTexts.size()) return E_INVALIDARG;
  const std::wstring& lText = irTexts[static_cast<size_t>(iIndex) - 1];
  *opText = SysAllocStringLen(lText.data(), static_cast<UINT>(lText.size()));
  return *opText != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT hAdd(Texts& iorTexts, const wchar_t* ipText) {
  try {
    iorTexts.emplace_back(ipText != nullptr ? ipText : L"");
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

// The copy is built aside first, so a failure leaves the destination as it was.
HRESULT hAssign(Texts& iorTexts, const Texts& irSource) {
  try {
    Texts lCopy(irSource);
    iorTexts.swap(lCopy);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

void hRelease(Texts& iorTexts) { Texts().swap(iorTexts); }

}  // namespace

HRESULT CQRVComments::Count(int* opCount) { return hCount(mTexts, opCount); }
HRESULT CQRVComments::Item(int iIndex, BSTR* opText) { return hItem(mTexts, iIndex, opText); }
HRESULT CQRVComments::Add(const wchar_t* ipText) { return hAdd(mTexts, ipText); }

void CQRVComments::Populate(HRESULT& ioResult, PopulationContext&, const CQRVComments* ipSource) {
  if (ipSource == nullptr) {
    ioResult = E_INVALIDARG;
    return;
  }
  if (ipSource == this) return;
  HRESULT hr = hAssign(mTexts, ipSource->mTexts);
  if (FAILED(hr)) ioResult = hr;
}

void CQRVComments::LeanDestruct() { hRelease(mTexts); }

HRESULT CQRVMultilingualComments::Count(int* opCount) { return hCount(mTexts, opCount); }
HRESULT CQRVMultilingualComments::Item(int iIndex, BSTR* opText) { return hItem(mTexts, iIndex, opText); }
HRESULT CQRVMultilingualComments::Add(const wchar_t* ipText) { return hAdd(mTexts, ipText); }

void CQRVMultilingualComments::Populate(const CQRVMultilingualComments* ipSource) {
  if (ipSource == this) return;
  if (ipSource == nullptr) {
    hRelease(mTexts);
    return;
  }
  // No result to report: a copy that cannot be made leaves the comments as
  // they were.
  (void)hAssign(mTexts, ipSource->mTexts);
}

void CQRVMultilingualComments::LeanReset() { hRelease(mTexts); }
void CQRVMultilingualComments::LeanDestruct() { hRelease(mTexts); }

// ---------------------------------------------------------------------------
// Persistence forms

#include "KSerialization/BlockStream.h"
#include "QRVSerialize/QRVArchive.h"
#include "QRVSerialize/StreamSize.h"

namespace {

constexpr uint16_t kBlockCollection = 12161;
// A comment is a translated string; these keep one translation, neutral.
constexpr int kNeutralLocale = 0;

// A count read from outside must fit in what the stream still holds (every
// item takes at least one byte).
int hReadCount(KSerialization::ReadBlockStream& irStream) {
  int lCount = 0;
  irStream >> lCount;
  if (lCount < 0 || static_cast<std::size_t>(lCount) > irStream.GetSize() - irStream.GetPosition()) {
    throw KSerialization::ReadStreamException(L"bad count");
  }
  return lCount;
}

}  // namespace

void CQRVComments::Write(KSerialization::WriteBlockStream& irStream, int) const {
  irStream.WriteBlockHeader(kBlockCollection);
  irStream << static_cast<int>(mTexts.size());
  for (const std::wstring& rText : mTexts) irStream << rText;
  irStream.FinishWriteBlock(kBlockCollection);
}

void CQRVComments::Read(KSerialization::ReadBlockStream& irStream, int) {
  if (irStream.ReadBlockHeader() != kBlockCollection) throw KSerialization::ReadStreamException(L"unexpected block");
  const int lCount = hReadCount(irStream);
  Texts lTexts;
  for (int i = 0; i < lCount; ++i) lTexts.push_back(irStream.ReadWString());
  irStream.FinishReadBlock();
  mTexts.swap(lTexts);
}

void CQRVComments::Size(StreamSize& irSize, int) const {
  irSize.AccumulateBlocks(1);
  irSize.AccumulateIntegers(1);
  for (const std::wstring& rText : mTexts) irSize.AccumulateString(rText.c_str());
}

void CQRVMultilingualComments::Write(KSerialization::WriteBlockStream& irStream, int) const {
  irStream << static_cast<int>(mTexts.size());
  for (const std::wstring& rText : mTexts) {
    // The translated-string form: the count of translations, then each.
    irStream << (rText.empty() ? 0 : 1);
    if (!rText.empty()) irStream << kNeutralLocale << rText;
  }
}

void CQRVMultilingualComments::Read(KSerialization::ReadBlockStream& irStream, int) {
  const int lCount = hReadCount(irStream);
  Texts lTexts;
  for (int i = 0; i < lCount; ++i) {
    const int lTranslations = hReadCount(irStream);
    std::wstring lText;
    for (int j = 0; j < lTranslations; ++j) {
      int lLocale = 0;
      irStream >> lLocale;
      std::wstring lOne = irStream.ReadWString();
      if (j == 0) lText.swap(lOne);
    }
    lTexts.push_back(std::move(lText));
  }
  mTexts.swap(lTexts);
}

void CQRVMultilingualComments::Size(StreamSize& irSize, int) const {
  irSize.AccumulateIntegers(1);
  for (const std::wstring& rText : mTexts) {
    irSize.AccumulateIntegers(rText.empty() ? 1 : 2);
    if (!rText.empty()) irSize.AccumulateString(rText.c_str());
  }
}

HRESULT CQRVMultilingualComments::WriteToArchive(CQRVWriteArchive* ipArchive) const {
  if (ipArchive == nullptr) return E_INVALIDARG;
  for (const std::wstring& rText : mTexts) {
    const HRESULT hr = ipArchive->WriteString(rText.c_str());
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CQRVMultilingualComments::ReadFromArchive(CQRVReadArchive* ipArchive, int iCount) {
  if (ipArchive == nullptr) return E_INVALIDARG;
  if (iCount < 0) return E_INVALIDARG;
  try {
    // Grown one read at a time: the count comes from outside.
    Texts lTexts;
    for (int i = 0; i < iCount; ++i) {
      KBase::String lText;
      const HRESULT hr = ipArchive->ReadString(lText);
      if (FAILED(hr)) return hr;
      lTexts.emplace_back(lText.c_str());
    }
    mTexts.swap(lTexts);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}
