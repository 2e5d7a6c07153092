// The two forms in which an object travels to clients: the mobile form, a
// block stream written for one user with each name in the locale that user
// sees, and the write-only client binary form for client renderers.
#include <new>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KCOMShared/BinaryContext.h"
#include "KLog/LogRouter.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/ReferenceKey.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVComError/QRVComError.h"
#include "QRVIncludes/ICQRVBlockStream.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "QRVObject/ComSubjectObject.h"
#include "QRVObject/ObjectErrors.h"
#include "QRVObject/QRVCOMException.h"
#include "QRVObject/QRVEmbeddedFolder.h"
#include "QRVObject/QRVObjectEmbedded.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/QRVObjectNormal.h"
#include "QRVObject/QRVObjectStreamShared.h"
#include "QRVPrompt/PromptInstances.h"
#include "QRVProperty/PropertyGroupValue.h"
#include "QRVUserRuntime/UserRuntime.h"

namespace {

constexpr HRESULT kWriteException = static_cast<HRESULT>(0x80041F90);
constexpr HRESULT kReadException = static_cast<HRESULT>(0x80041F8F);
constexpr HRESULT kWriteExceptionNoParam = static_cast<HRESULT>(0x80041FBA);
constexpr HRESULT kWrongType = static_cast<HRESULT>(0x80041105);

constexpr uint16_t kBlockObject = 1;
constexpr uint16_t kBlockBrowser = 2;
constexpr uint16_t kBlockDefinition = 6;
constexpr uint16_t kBlockPromptInstances = 144;
constexpr uint16_t kBlockEmbeddedFolder = 173;

constexpr uint16_t kBinaryBlockObject = 14;
constexpr uint16_t kBinaryBlockObjectInfo = 15;
constexpr uint16_t kBinaryBlockObjectDefinition = 16;

constexpr int kSerializeNoInstance = 0x100000;

// The part word of the identity block: the writer sends only part bits, so
// nothing else is taken from outside.
constexpr int kMobileStateMask = kReadStateMask & QrvSourceTotalObject;

// A block opened for reading must be the one the writer wrote there.
void hEnter(KSerialization::ReadBlockStream& irStream, uint16_t iBlock) {
  if (irStream.ReadBlockHeader() != iBlock) throw KSerialization::ReadStreamException(L"unexpected block");
}

// The property values in their mobile form, inside the browser block and
// without a user runtime; an object without property values
// sends none.
void hWriteMobileProperties(KSerialization::WriteBlockStream& irStream, CQRVObjectInfo* ipObject, int iFlags) {
  if (CQRVPropertyGroupValue* lpValues = ipObject->GetPropertyGroupValue()) {
    lpValues->WriteMobile(irStream, nullptr, static_cast<EnumQRVSourceFlags>(iFlags));
  } else {
    irStream << 0;
  }
}
void hReadMobileProperties(KSerialization::ReadBlockStream& irStream, CQRVObjectInfo* ipObject, int iFlags) {
  if (CQRVPropertyGroupValue* lpValues = ipObject->GetPropertyGroupValue()) {
    lpValues->ReadMobile(irStream, nullptr, static_cast<EnumQRVSourceFlags>(iFlags));
    return;
  }
  // Nowhere to keep them: read and dropped.
  CComSubjectObject<CQRVPropertyGroupValue> lScratch(nullptr);
  struct hDrop {
    CQRVPropertyGroupValue& mr;
    ~hDrop() { mr.LeanDestruct(); }
  } lDrop{lScratch};
  lScratch.ReadMobile(irStream, nullptr, static_cast<EnumQRVSourceFlags>(iFlags));
}

// The prompt instances in their mobile form inside block 144, nothing when
// the object has none.
void hWriteMobilePrompts(KSerialization::WriteBlockStream& irStream, CQRVObjectInfo* ipObject,
                         CQRVUserRuntime* ipRuntime, int iFlags) {
  if (CQRVPromptInstances* lpInstances = ipObject->GetPromptInstances())
    lpInstances->WriteMobile(irStream, ipRuntime, iFlags);
}
void hReadMobilePrompts(KSerialization::ReadBlockStream& irStream, CQRVObjectInfo* ipObject,
                        CQRVUserRuntime* ipRuntime, int iFlags) {
  if (!irStream.MoreDataInBlock()) return;
  if (CQRVPromptInstances* lpOwn = ipObject->GetPromptInstances()) {
    lpOwn->ReadMobile(irStream, ipRuntime, iFlags);
    return;
  }
  CQRVPromptInstances* lpInstances = nullptr;
  const HRESULT hr = ipObject->GetPromptInstancesC(&lpInstances, false, true);
  if (FAILED(hr)) throw QRVCOMException(hr);
  if (lpInstances == nullptr) return;  // the rest of the block is skipped
  struct hRelease {
    CQRVPromptInstances* mp;
    ~hRelease() { static_cast<ICQRVPrompts*>(mp)->Release(); }
  } lRelease{lpInstances};
  lpInstances->ReadMobile(irStream, ipRuntime, iFlags);
}

CQRVUserRuntime* hRuntimeClass(IQRVUserRuntime* ipRuntime) {
  return ipRuntime != nullptr ? dynamic_cast<CQRVUserRuntime*>(ipRuntime) : nullptr;
}

// Identity, names and definition of the client binary form; the state halves
// differ in the checks, the subtype, the view media and the description.
HRESULT hSaveToBinary(CQRVObjectInfo* ipObject, KCOMShared::BinaryContext& irContext, int iSubType, int iViewMedia,
                      bool iWithDescription, int iFlag) {
  KSerialization::WriteBlockStream& lrStream = irContext.GetStream();
  CQRVUserRuntime* lpRuntime = hRuntimeClass(irContext.GetUserRuntime());
  KCOMShared::CQRVReferenceKey lKey;
  HRESULT hr = lKey.AssignObject(ipObject);
  if (FAILED(hr)) return hr;
  lrStream.WriteBlockHeader(kBinaryBlockObject);
  lrStream.WriteBlockHeader(kBinaryBlockObjectInfo);
  lrStream << ipObject->getID() << static_cast<int>(ipObject->getType());
  lrStream << (lKey.IsEmbedded() ? lKey.mContainerID : GUID_NULL);
  CComBSTR lText;
  hr = ipObject->GetMultilingualName().get_TranslationNS(ipObject, irContext.GetLocale(), lpRuntime, &lText.m_str);
  if (FAILED(hr)) return hr;
  lrStream << static_cast<const wchar_t*>(lText.m_str);
  lrStream << iSubType << iViewMedia;
  if (iWithDescription) {
    lText.Empty();
    hr = ipObject->GetMultilingualDescription().get_TranslationNS(ipObject, irContext.GetLocale(), lpRuntime,
                                                                  &lText.m_str);
    if (FAILED(hr)) return hr;
    lrStream << static_cast<const wchar_t*>(lText.m_str);
  }
  lrStream.FinishWriteBlock();
  lrStream.WriteBlockHeader(kBinaryBlockObjectDefinition);
  hr = ipObject->SaveDefnToBinary(irContext, lrStream, iFlag);
  if (FAILED(hr)) return hr;
  lrStream.FinishWriteBlock();
  lrStream.FinishWriteBlock();
  return S_OK;
}

// A stream failure of the client binary form, reported with no class or
// interface unless a report is already under way on this thread.
HRESULT hReportBinary(HRESULT iHR, const char* ipSymbolicName, const wchar_t* ipText) {
  if (!KLogRouter::FlagComErrorReporting()) return iHR;
  QRVComError::MessageFormatter lFormatter(iHR, nullptr, false);
  if (ipText != nullptr) lFormatter << ipText;
  QRVComError::Report(GUID_NULL, GUID_NULL, iHR, lFormatter, ipSymbolicName,
                      *ObjectServer::gModuleMainPtr.mpModuleMain->mRouterPtr_COM_Error);
  KLogRouter::UnflagComErrorReporting();
  return iHR;
}

}  // namespace

// ---------------------------------------------------------------------------
// Mobile form: object level

HRESULT CQRVObjectInfo::WriteMobileObject(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                                          EnumQRVSourceFlags iFlags) {
  try {
    int lParts = iFlags & QrvSourceTotalObject;
    if ((iFlags & kSerializeNoInstance) == 0) {
      // The reader takes its blocks from this word, so the writer does too:
      // a part asked for but not loaded is neither announced nor written.
      lParts &= mState;
      irStream.WriteBlockHeader(kBlockObject);
      irStream << mID << static_cast<int>(mObjType) << lParts;
      irStream.FinishWriteBlock(kBlockObject);
    }
    const bool lStandAlone = !IsEmbedded();
    if ((lParts & QrvSourceBrowser) != 0) {
      irStream.WriteBlockHeader(kBlockBrowser);
      mMultilingualName.WriteMobile(this, irStream, ipRuntime);
      mMultilingualDescription.WriteMobile(this, irStream, ipRuntime);
      hWriteMobileProperties(irStream, this, iFlags);
      if (lStandAlone) mInfo->WriteMobileObject(irStream, ipRuntime, QrvSourceBrowser);
      irStream.FinishWriteBlock(kBlockBrowser);
    }
    if ((lParts & QrvSourceDefn) != 0) {
      irStream.WriteBlockHeader(kBlockPromptInstances);
      hWriteMobilePrompts(irStream, this, ipRuntime, iFlags);
      irStream.FinishWriteBlock(kBlockPromptInstances);
      if (lStandAlone) mInfo->WriteMobileObject(irStream, ipRuntime, QrvSourceDefn);
      irStream.WriteBlockHeader(kBlockDefinition);
      WriteMobile(irStream, ipRuntime, iFlags);
      irStream.FinishWriteBlock(kBlockDefinition);
    }
  } catch (const QRVCOMException& irError) {
    return irError.GetResultCode();
  } catch (const KBase::Message& irError) {
    return QRVObjectErrors::Report(IID_IQRVObjectInfo, kWriteException, "SER_E_WRITE_EXCEPTION_W_PARAM",
                                   irError.GetMessage());
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT CQRVObjectInfo::ReadMobileObject(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                                         EnumQRVSourceFlags iFlags) {
  // A read neither dirties nor cleans the object, whether it ends well or not.
  struct hKeepDirtyBit {
    int& mrState;
    const int mDirty;
    ~hKeepDirtyBit() { mrState = (mrState & ~QrvStateDirty) | mDirty; }
  } lKeep{mState, mState & QrvStateDirty};
  try {
    int lParts = iFlags & QrvSourceTotalObject;
    if ((iFlags & kSerializeNoInstance) == 0) {
      hEnter(irStream, kBlockObject);
      GUID lID = GUID_NULL;
      int lType = 0;
      int lWord = 0;
      irStream >> lID >> lType >> lWord;
      // A stream never turns the object into another type.
      if (lType != static_cast<int>(mObjType)) {
        throw QRVCOMException(
            QRVObjectErrors::Report(IID_IQRVObjectInfo, kWrongType, "OBJSVR_E_OBJECT_WRONGTYPE", lType));
      }
      lParts = lWord & kMobileStateMask;
      mID = lID;
      const HRESULT hr = SetLoadState((mState & QrvSourceTotalObject) | lParts);
      if (FAILED(hr)) throw QRVCOMException(hr);
      irStream.FinishReadBlock();
    }
    const bool lStandAlone = !IsEmbedded();
    if ((lParts & QrvSourceBrowser) != 0) {
      hEnter(irStream, kBlockBrowser);
      mMultilingualName.ReadMobile(this, irStream, ipRuntime);
      mMultilingualDescription.ReadMobile(this, irStream, ipRuntime);
      hReadMobileProperties(irStream, this, iFlags);
      if (lStandAlone) mInfo->ReadMobileObject(irStream, ipRuntime, QrvSourceBrowser);
      irStream.FinishReadBlock();
    }
    if ((lParts & QrvSourceDefn) != 0) {
      hEnter(irStream, kBlockPromptInstances);
      hReadMobilePrompts(irStream, this, ipRuntime, iFlags);
      irStream.FinishReadBlock();
      if (lStandAlone) mInfo->ReadMobileObject(irStream, ipRuntime, QrvSourceDefn);
      hEnter(irStream, kBlockDefinition);
      ReadMobile(irStream, ipRuntime, iFlags);
      irStream.FinishReadBlock();
    }
  } catch (const QRVCOMException& irError) {
    return irError.GetResultCode();
  } catch (const KBase::Message& irError) {
    return QRVObjectErrors::Report(IID_IQRVObjectInfo, kReadException, "SER_E_READ_EXCEPTION_W_PARAM",
                                   irError.GetMessage());
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT CQRVObjectInfo::SaveToMobileStream(ICQRVWriteBlockStream* ipStream, int iFlags, IQRVUserRuntime* ipRuntime) {
  if (ipStream == nullptr) return E_INVALIDARG;
  KSerialization::WriteBlockStream* lpStream = nullptr;
  const HRESULT hr = ipStream->GetStream(&lpStream);
  if (FAILED(hr)) return hr;
  if (lpStream == nullptr) return E_UNEXPECTED;
  return WriteMobileObject(*lpStream, hRuntimeClass(ipRuntime), static_cast<EnumQRVSourceFlags>(iFlags));
}

HRESULT CQRVObjectInfo::LoadFromMobileStream(ICQRVReadBlockStream* ipStream, int iFlags, IQRVUserRuntime* ipRuntime) {
  if (ipStream == nullptr) return E_INVALIDARG;
  KSerialization::ReadBlockStream* lpStream = nullptr;
  const HRESULT hr = ipStream->GetStream(&lpStream);
  if (FAILED(hr)) return hr;
  if (lpStream == nullptr) return E_UNEXPECTED;
  return ReadMobileObject(*lpStream, hRuntimeClass(ipRuntime), static_cast<EnumQRVSourceFlags>(iFlags));
}

// ---------------------------------------------------------------------------
// Mobile form: state halves. The flags name one part: the browser fields, or
// the embedded folder in its block.

void CQRVObjectNormal::WriteMobileObject(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                                         EnumQRVSourceFlags iFlags) {
  if ((iFlags & QrvSourceBrowser) != 0) {
    irStream << mIsHidden << mParentID << mCreationTime << mModificationTime;
    irStream << mAbbreviation.c_str() << mIconPath.c_str();
  }
  if ((iFlags & QrvSourceDefn) != 0) {
    irStream.WriteBlockHeader(kBlockEmbeddedFolder);
    if (mEmbeddedFolderPtr != nullptr) {
      mEmbeddedFolderPtr->WriteMobileObject(irStream, ipRuntime, iFlags);
    } else {
      irStream << 0;
    }
    irStream.FinishWriteBlock(kBlockEmbeddedFolder);
  }
}

void CQRVObjectNormal::ReadMobileObject(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                                        EnumQRVSourceFlags iFlags) {
  if ((iFlags & QrvSourceBrowser) != 0) {
    bool lHidden = false;
    GUID lParentID = GUID_NULL;
    DATE lCreationTime = 0.0, lModificationTime = 0.0;
    std::wstring lAbbreviation, lIconPath;
    irStream >> lHidden >> lParentID >> lCreationTime >> lModificationTime >> lAbbreviation >> lIconPath;
    mIsHidden = lHidden;
    mParentID = lParentID;
    mCreationTime = lCreationTime;
    mModificationTime = lModificationTime;
    mAbbreviation = lAbbreviation.c_str();
    mIconPath = lIconPath.c_str();
  }
  if ((iFlags & QrvSourceDefn) != 0) {
    hEnter(irStream, kBlockEmbeddedFolder);
    if (mEmbeddedFolderPtr != nullptr) {
      try {
        mEmbeddedFolderPtr->ReadMobileObject(irStream, ipRuntime, iFlags);
      } catch (const QRVCOMException&) {
        irStream.FinishReadBlock();
        throw;
      }
    }
    irStream.FinishReadBlock();
  }
}

// An embedded object travels with its container, which writes it through the
// object-level entries.
void CQRVObjectEmbedded::WriteMobileObject(KSerialization::WriteBlockStream&, CQRVUserRuntime*, EnumQRVSourceFlags) {
  throw QRVCOMException(E_NOTIMPL);
}
void CQRVObjectEmbedded::ReadMobileObject(KSerialization::ReadBlockStream&, CQRVUserRuntime*, EnumQRVSourceFlags) {
  throw QRVCOMException(E_NOTIMPL);
}

// ---------------------------------------------------------------------------
// Client binary form

HRESULT CQRVObjectInfo::SaveToBinary(IUnknown* ipBinaryContext, int iFlag) {
  KCOMShared::BinaryContext* lpContext = KCOMShared::BinaryContext::FromUnknown(ipBinaryContext);
  if (lpContext == nullptr) return E_INVALIDARG;
  try {
    return SaveToBinary(*lpContext, lpContext->GetStream(), iFlag);
  } catch (const KSerialization::WriteStreamException& irError) {
    return hReportBinary(kWriteException, "SER_E_WRITE_EXCEPTION_W_PARAM", irError.GetMessage());
  } catch (...) {
    // No exception leaves an interface method: reported and answered.
    return hReportBinary(kWriteExceptionNoParam, "SER_E_WRITE_EXCEPTION", nullptr);
  }
}

HRESULT CQRVObjectInfo::SaveToBinary(KCOMShared::BinaryContext& irContext, KSerialization::WriteBlockStream& irStream,
                                     int iFlag) {
  if (&irStream != &irContext.GetStream()) return E_INVALIDARG;
  return mInfo->SaveToBinary(static_cast<IUnknown*>(&irContext), iFlag);
}

HRESULT CQRVObjectInfo::SaveDefnToBinary(KCOMShared::BinaryContext&, KSerialization::WriteBlockStream&, int) {
  return S_OK;
}

HRESULT CQRVObjectNormal::SaveToBinary(IUnknown* ipBinaryContext, int iFlag) {
  KCOMShared::BinaryContext* lpContext = KCOMShared::BinaryContext::FromUnknown(ipBinaryContext);
  if (lpContext == nullptr) return E_INVALIDARG;
  const HRESULT hr = mObject->Checks(true, QrvSourceTotalObject, CHECKS_UNSPECIFIED);
  if (FAILED(hr)) return hr;
  return hSaveToBinary(mObject, *lpContext, static_cast<int>(mSubType), static_cast<int>(mViewMedia), true, iFlag);
}

HRESULT CQRVObjectEmbedded::SaveToBinary(IUnknown* ipBinaryContext, int iFlag) {
  KCOMShared::BinaryContext* lpContext = KCOMShared::BinaryContext::FromUnknown(ipBinaryContext);
  if (lpContext == nullptr) return E_INVALIDARG;
  return hSaveToBinary(mObject, *lpContext, mObject->GetSubTypeFromDefn(), 0, false, iFlag);
}
