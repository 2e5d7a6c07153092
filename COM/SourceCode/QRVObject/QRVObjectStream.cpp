// The block-stream form of a first-class object: the header every object
// writes through its state half ahead of its own definition, the size
// counts, and the versioned entry points that fall back to the archive form.
#include <algorithm>
#include <string>
#include <vector>

#include "COM/Stream.h"
#include "KBase/Buffer.h"
#include "KDataType/Binary.h"
#include "KLog/LogRouter.h"
#include "KSerialization/BlockStream.h"
#include "LeanHolders/ReferenceKey.h"
#include "QRVComments/QRVComments.h"
#include "QRVMultilingualComments/QRVMultilingualComments.h"
#include "QRVIncludes/ICQRVBlockStream.h"
#include "QRVIncludes/ICQRVProcessContext.h"
#include "QRVObject/ComSubjectObject.h"
#include "QRVObject/ObjectErrors.h"
#include "QRVObject/ProcessFlags.h"
#include "QRVObject/QRVCOMException.h"
#include "QRVObject/QRVEmbeddedFolder.h"
#include "QRVObject/QRVObjectEmbedded.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVObject/QRVObjectNormal.h"
#include "QRVObject/QRVObjectStreamShared.h"
#include "QRVPrompt/PromptInstances.h"
#include "QRVProperty/PropertyGroupValue.h"
#include "QRVSerialize/QRVBlockArchive.h"
#include "QRVSerialize/StreamSize.h"
#include "QRVUser/ObjectSecurity.h"

namespace {

constexpr HRESULT kWriteException = static_cast<HRESULT>(0x80041F90);
constexpr HRESULT kReadException = static_cast<HRESULT>(0x80041F8F);
constexpr HRESULT kSizeException = static_cast<HRESULT>(0x800423FA);

constexpr uint16_t kBlockObject = 1;
constexpr uint16_t kBlockBrowser = 2;
constexpr uint16_t kBlockComments = 4;
constexpr uint16_t kBlockDefinition = 6;
constexpr uint16_t kBlockPropertyGroupValue = 58;
constexpr uint16_t kBlockPromptInstances = 144;
constexpr uint16_t kBlockSecurityDefn = 172;
constexpr uint16_t kBlockEmbeddedFolder = 173;
constexpr uint16_t kBlockInitialObject = 239;
constexpr uint16_t kBlockStreamVersion = 1211;

constexpr int kSerializeNoInstance = 0x100000;
constexpr int kLocalSerialization = 0x10000;
constexpr int kDroppedSourceBit = 0x400000;

// A block opened for reading must be the one the writer wrote there: the
// header trusts the order, but a stream whose blocks are not where they
// should be is corrupt, and reading its content as another block's would
// misplace the fields.
void hEnter(KSerialization::ReadBlockStream& irStream, uint16_t iBlock) {
  if (irStream.ReadBlockHeader() != iBlock) throw KSerialization::ReadStreamException(L"unexpected block");
}

// The initial-object reference in its block-stream form: type and container
// type as single bytes, qualities last.
void hWriteInitialObject(KSerialization::WriteBlockStream& irStream, const LeanExternalEmbeddedReference& irRef) {
  irStream << irRef.mID;
  irStream.WriteByte(static_cast<int8_t>(irRef.mType));
  irStream << irRef.mContainerID;
  irStream.WriteByte(static_cast<int8_t>(irRef.mContainerType));
  irStream << irRef.mQualities;
}

void hReadInitialObject(KSerialization::ReadBlockStream& irStream, LeanExternalEmbeddedReference& orRef) {
  GUID lID, lContainerID;
  int lQualities = 0;
  irStream >> lID;
  const int lType = irStream.ReadByte();
  irStream >> lContainerID;
  const int lContainerType = irStream.ReadByte();
  irStream >> lQualities;
  orRef.mID = lID;
  orRef.mType = static_cast<EnumQRVObjectType>(lType);
  orRef.mContainerID = lContainerID;
  orRef.mContainerType = static_cast<EnumQRVObjectType>(lContainerType);
  orRef.mQualities = lQualities;
}

void hWriteBinary(KSerialization::WriteBlockStream& irStream, const KDataType::Binary& irBinary) {
  irStream << static_cast<int>(irBinary.GetSize());
  if (irBinary.GetSize() > 0) irStream.WriteRaw(irBinary.GetData(), irBinary.GetSize());
}

void hReadBinary(KSerialization::ReadBlockStream& irStream, KDataType::Binary& orBinary) {
  int lSize = 0;
  irStream >> lSize;
  // The length comes from outside: never past what the stream still holds.
  if (lSize < 0 || static_cast<std::size_t>(lSize) > irStream.GetSize() - irStream.GetPosition()) {
    throw KSerialization::ReadStreamException(L"bad binary length");
  }
  std::vector<unsigned char> lBytes(static_cast<std::size_t>(lSize));
  if (lSize > 0 && irStream.ReadRaw(lBytes.data(), lBytes.size()) != lBytes.size()) {
    throw KSerialization::ReadStreamException(L"truncated binary");
  }
  orBinary.Assign(lBytes.data(), lBytes.size());
}

// The parts of the header that may be missing on an object are written
// empty, so that the reader stays in step.
void hWriteCommentsCollection(KSerialization::WriteBlockStream& irStream, CQRVComments* ipComments, int iFlags) {
  if (ipComments != nullptr) {
    ipComments->Write(irStream, iFlags);
  } else {
    CComSubjectObject<CQRVComments> lEmpty(nullptr);
    lEmpty.Write(irStream, iFlags);
  }
}
void hReadCommentsCollection(KSerialization::ReadBlockStream& irStream, CQRVComments* ipComments, int iFlags) {
  if (ipComments != nullptr) {
    ipComments->Read(irStream, iFlags);
  } else {
    CComSubjectObject<CQRVComments> lScratch(nullptr);
    lScratch.Read(irStream, iFlags);
    lScratch.LeanDestruct();
  }
}
void hSizeCommentsCollection(StreamSize& irSize, CQRVComments* ipComments, int iFlags) {
  if (ipComments != nullptr) {
    ipComments->Size(irSize, iFlags);
  } else {
    irSize.AccumulateBlocks(1);
    irSize.AccumulateIntegers(1);
  }
}

void hWriteMultilingualComments(KSerialization::WriteBlockStream& irStream, CQRVMultilingualComments* ipComments,
                                int iFlags) {
  if (ipComments != nullptr) {
    ipComments->Write(irStream, iFlags);
  } else {
    irStream << 0;
  }
}
void hReadMultilingualComments(KSerialization::ReadBlockStream& irStream, CQRVMultilingualComments* ipComments,
                               int iFlags) {
  if (ipComments != nullptr) {
    ipComments->Read(irStream, iFlags);
  } else {
    CComSubjectObject<CQRVMultilingualComments> lScratch(nullptr);
    lScratch.Read(irStream, iFlags);
    lScratch.LeanDestruct();
  }
}
void hSizeMultilingualComments(StreamSize& irSize, CQRVMultilingualComments* ipComments, int iFlags) {
  if (ipComments != nullptr) {
    ipComments->Size(irSize, iFlags);
  } else {
    irSize.AccumulateIntegers(1);
  }
}

void hWriteSecurity(KSerialization::WriteBlockStream& irStream, CQRVObjectSecurity* ipSecurity, int iFlags) {
  if (ipSecurity != nullptr) {
    ipSecurity->Write(irStream, iFlags);
  } else {
    CComSubjectObject<CQRVObjectSecurity> lEmpty(nullptr);
    lEmpty.Write(irStream, iFlags);
  }
}
void hReadSecurity(KSerialization::ReadBlockStream& irStream, CQRVObjectSecurity* ipSecurity, int iFlags) {
  if (ipSecurity != nullptr) {
    ipSecurity->Read(irStream, iFlags);
  } else {
    CComSubjectObject<CQRVObjectSecurity> lScratch(nullptr);
    lScratch.Read(irStream, iFlags);
  }
}
void hSizeSecurity(StreamSize& irSize, CQRVObjectSecurity* ipSecurity, int iFlags) {
  if (ipSecurity != nullptr) {
    ipSecurity->Size(irSize, iFlags);
  } else {
    CComSubjectObject<CQRVObjectSecurity> lEmpty(nullptr);
    lEmpty.Size(irSize, iFlags);
  }
}

void hWritePromptInstances(KSerialization::WriteBlockStream& irStream, CQRVPromptInstances* ipInstances,
                           int iFlags) {
  if (ipInstances != nullptr) {
    ipInstances->Write(irStream, iFlags);
  } else {
    irStream.WriteBlockHeader(12161);
    irStream << 0;
    irStream.FinishWriteBlock(12161);
  }
}
void hReadPromptInstances(KSerialization::ReadBlockStream& irStream, CQRVObjectInfo* ipObject, int iFlags) {
  if (CQRVPromptInstances* lpOwn = ipObject->GetPromptInstances()) {
    lpOwn->Read(irStream, iFlags);
    return;
  }
  CQRVPromptInstances* lpInstances = nullptr;
  const HRESULT hr = ipObject->GetPromptInstancesC(&lpInstances, false, true);
  if (FAILED(hr) || lpInstances == nullptr) {
    // Nowhere to keep instances: only an empty collection reads.
    CComSubjectObject<CQRVPromptInstances> lScratch(nullptr);
    lScratch.Read(irStream, iFlags);
    return;
  }
  struct hRelease {
    CQRVPromptInstances* mp;
    ~hRelease() { static_cast<ICQRVPrompts*>(mp)->Release(); }
  } lRelease{lpInstances};
  lpInstances->Read(irStream, iFlags);
}
void hSizePromptInstances(StreamSize& irSize, CQRVPromptInstances* ipInstances, int iFlags) {
  if (ipInstances != nullptr) {
    ipInstances->Size(irSize, iFlags);
  } else {
    irSize.AccumulateBlocks(1);
    irSize.AccumulateIntegers(1);
  }
}

std::wstring hText(const KBase::String& irText) { return std::wstring(irText.c_str()); }

// The flags the state half writes (and sizes) with: the parts asked and
// loaded, or for persistence the definition alone.
EnumQRVSourceFlags hStreamFlags(int iState, EnumQRVSourceFlags iFlags) {
  const int lLoaded = iState & QrvSourceTotalObject;
  int lFlags;
  if ((iFlags & QrvSourceSerializeForPersistence) != 0) {
    lFlags = QrvSourceSerializeForPersistence | kSerializeNoInstance | (lLoaded & QrvSourceDefn);
  } else {
    lFlags = iFlags;
    if ((lFlags & kLocalSerialization) != 0) lFlags |= lLoaded;
    lFlags = (lFlags & ~QrvSourceTotalObject) | (lFlags & lLoaded);
    lFlags &= ~kDroppedSourceBit;
  }
  return static_cast<EnumQRVSourceFlags>(lFlags);
}

}  // namespace

// ---------------------------------------------------------------------------
// Object-level entries

HRESULT CQRVObjectInfo::WriteObject(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags iFlags) {
  try {
    mInfo->WriteObject(irStream, hStreamFlags(mState, iFlags));
  } catch (const KSerialization::WriteStreamException& irError) {
    return QRVObjectErrors::Report(IID_IQRVObjectInfo, kWriteException, "SER_E_WRITE_EXCEPTION_W_PARAM",
                                   irError.GetMessage());
  } catch (const KBase::Message& irError) {
    return QRVObjectErrors::Report(IID_IQRVObjectInfo, kWriteException, "SER_E_WRITE_EXCEPTION_W_PARAM",
                                   irError.GetMessage());
  }
  return S_OK;
}

HRESULT CQRVObjectInfo::ReadObject(KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags iFlags) {
  try {
    mInfo->ReadObject(irStream, iFlags);
  } catch (const QRVCOMException& irError) {
    return irError.GetResultCode();
  } catch (const KBase::Message& irError) {
    return QRVObjectErrors::Report(IID_IQRVObjectInfo, kReadException, "SER_E_READ_EXCEPTION_W_PARAM",
                                   irError.GetMessage());
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return hStreamAfterRead(this);
}

HRESULT CQRVObjectInfo::SizeObject(StreamSize& irSize, EnumQRVSourceFlags iFlags) {
  try {
    // The same parts as the writer, so that the size is the bytes written.
    mInfo->SizeObject(irSize, hStreamFlags(mState, iFlags));
  } catch (const KBase::Message& irError) {
    return QRVObjectErrors::Report(IID_IQRVObjectInfo, kSizeException, "SER_E_SIZE_EXCEPTION_W_PARAM",
                                   irError.GetMessage());
  }
  return S_OK;
}

int CQRVObjectInfo::GetEstimatedSize() {
  KBase::Buffer* lpBuffer = GetBuffer();
  return lpBuffer == nullptr ? 0 : static_cast<int>(std::min<size_t>(lpBuffer->GetSize(), 0x7FFFFFFF));
}

HRESULT CQRVObjectInfo::get_EstimatedSize(int* opSize) {
  if (opSize == nullptr) return E_POINTER;
  *opSize = GetEstimatedSize();
  return S_OK;
}

// The legacy COM stream entries were never carried over to this form.
HRESULT CQRVObjectInfo::SaveToStream(IStream* ipStream, long, int, IQRVUserRuntime*) {
  return ipStream == nullptr ? E_INVALIDARG : E_NOTIMPL;
}
HRESULT CQRVObjectInfo::LoadFromStream(IStream* ipStream, int) { return ipStream == nullptr ? E_INVALIDARG : E_NOTIMPL; }
HRESULT CQRVObjectInfo::GetStreamSize(int* opSize, int) {
  if (opSize == nullptr) return E_POINTER;
  *opSize = 0;
  return E_NOTIMPL;
}

HRESULT CQRVObjectInfo::SaveToStream2(ICQRVWriteBlockStream* ipStream, int, int iFlags, IQRVUserRuntime* ipRuntime) {
  int lClientBuild = -1;
  if (ICQRVProcessContext* lpContext = KLogRouter::GetQRVProcessContext()) {
    const HRESULT hr = lpContext->get_ClientBuildVersion(&lClientBuild);
    if (FAILED(hr)) return hr;
  }
  // Old clients read only the archive form.
  if (gIsServerProcess != 0 &&
      (iFlags & (QrvSourceSerializeForPersistence | kLocalSerialization)) == 0 && lClientBuild <= 9299) {
    CQRVWriteBlockArchive lArchive;
    HRESULT hr = lArchive.SetStream(ipStream);
    if (FAILED(hr)) return hr;
    return WriteToArchive(&lArchive, iFlags, ipRuntime);
  }
  if (ipStream == nullptr) return E_INVALIDARG;
  KSerialization::WriteBlockStream* lpStream = nullptr;
  HRESULT hr = ipStream->GetStream(&lpStream);
  if (FAILED(hr)) return hr;
  if (lpStream == nullptr) return E_UNEXPECTED;
  if ((iFlags & QrvSourceSerializeForPersistence) == 0) {
    hr = ipStream->WriteBlockHeader(kBlockStreamVersion);
    if (SUCCEEDED(hr)) hr = ipStream->WriteLong(kStreamVersionBlock);
    if (SUCCEEDED(hr)) hr = ipStream->FinishWriteBlock(kBlockStreamVersion);
    if (FAILED(hr)) return hr;
  }
  return WriteObject(*lpStream, static_cast<EnumQRVSourceFlags>(iFlags));
}

HRESULT CQRVObjectInfo::LoadFromStream2(ICQRVReadBlockStream* ipStream, int iFlags) {
  if (ipStream == nullptr) return E_INVALIDARG;
  CQRVReadBlockArchive lArchive;
  bool lBound = false;
  HRESULT hr;
  LONG lVersion = kStreamVersionDefault;
  if ((iFlags & QrvSourceSerializeForPersistence) != 0) {
    hr = ipStream->GetVersion(&lVersion);
    if (FAILED(hr)) return hr;
  } else {
    hr = lArchive.SetStream(ipStream);
    if (FAILED(hr)) return hr;
    lBound = true;
    short lFound = 0;
    hr = lArchive.FindStartBlock(static_cast<short>(kBlockStreamVersion), &lFound);
    if (FAILED(hr)) return hr;
    if (hr == S_OK) {
      int lRead = 0;
      hr = lArchive.ReadLong(lRead);
      if (SUCCEEDED(hr)) hr = lArchive.ReadEndBlock();
      if (FAILED(hr)) return hr;
      lVersion = lRead;
    } else {
      lVersion = kStreamVersionDefault;
    }
    hr = ipStream->SetVersion(lVersion);
    if (FAILED(hr)) return hr;
  }
  if (lVersion > kStreamVersionLastArchive) {
    KSerialization::ReadBlockStream* lpStream = nullptr;
    hr = ipStream->GetStream(&lpStream);
    if (FAILED(hr)) return hr;
    if (lpStream == nullptr) return E_UNEXPECTED;
    return ReadObject(*lpStream, static_cast<EnumQRVSourceFlags>(iFlags));
  }
  if (!lBound) {
    hr = lArchive.SetStream(ipStream);
    if (FAILED(hr)) return hr;
  }
  hr = ReadFromArchive(&lArchive, iFlags & 0x30007F);
  return FAILED(hr) ? hr : S_OK;
}

// ---------------------------------------------------------------------------
// Stand-alone header

void CQRVObjectNormal::WriteObject(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags iFlags) {
  CQRVObjectInfo* lpObject = mObject;
  const int lFlags = iFlags;
  const EnumQRVSourceFlags lHolderFlags = iFlags;
  if ((lFlags & kSerializeNoInstance) == 0) {
    irStream.WriteBlockHeader(kBlockObject);
    irStream << lpObject->getID();
    irStream << static_cast<int>(lpObject->getType());
    irStream << GetProjectID();
    irStream << mVersionID;
    irStream << mOwnerID;
    irStream << (lpObject->GetState() & ((lFlags & QrvSourceTotalObject) | QrvStatesTransmitted));
    hWriteInitialObject(irStream, lpObject->GetInitialObjectRef());
    irStream << mDestinationFolderID;
    hWriteCommentsCollection(irStream, mChangeJournalCommentsPtr, lHolderFlags);
    irStream.FinishWriteBlock(kBlockObject);
  }
  const bool lDefnLoaded = (lpObject->GetState() & QrvStateDefnLoaded) != 0;
  if ((lFlags & QrvSourceBrowser) != 0) {
    irStream.WriteBlockHeader(kBlockBrowser);
    irStream << mPrimaryLocale;
    lpObject->GetMultilingualName().Write(irStream, lFlags);
    lpObject->GetMultilingualDescription().Write(irStream, lFlags);
    irStream << (lDefnLoaded ? lpObject->GetSubTypeFromDefn() : static_cast<int>(mSubType));
    irStream << (lDefnLoaded ? lpObject->GetExtendedTypeFromDefn() : static_cast<int>(mExtendedType));
    irStream << mParentID;
    irStream << mCreationTime;
    irStream << mModificationTime;
    irStream << hText(mAbbreviation);
    irStream << static_cast<int>(mViewMedia);
    irStream << hText(mIconPath);
    irStream << mIsHidden;
    irStream << mIsManaged;
    if (mThumbnailPtr != nullptr) hWriteBinary(irStream, *mThumbnailPtr);
    irStream.FinishWriteBlock(kBlockBrowser);
  }
  if ((lFlags & QrvSourceSecurity) != 0) {
    irStream.WriteBlockHeader(kBlockSecurityDefn);
    hWriteSecurity(irStream, mSecurityPtr, lHolderFlags);
    irStream.FinishWriteBlock(kBlockSecurityDefn);
  }
  if ((lFlags & QrvSourceDefn) != 0) {
    irStream.WriteBlockHeader(kBlockDefinition);
    for (EnumQRVAPIVersion lVersion : mRequiredVersion) irStream << static_cast<int>(lVersion);
    lpObject->GetMultilingualAlias().Write(irStream, lFlags);
    irStream.FinishWriteBlock(kBlockDefinition);
    irStream.WriteBlockHeader(kBlockPromptInstances);
    hWritePromptInstances(irStream, lpObject->GetPromptInstances(), lHolderFlags);
    irStream.FinishWriteBlock(kBlockPromptInstances);
    irStream.WriteBlockHeader(kBlockEmbeddedFolder);
    if (mEmbeddedFolderPtr != nullptr) mEmbeddedFolderPtr->Write(irStream, lHolderFlags);
    irStream.FinishWriteBlock(kBlockEmbeddedFolder);
    irStream.WriteBlockHeader(kBlockDefinition);
    lpObject->Write(irStream, lHolderFlags);
    irStream.FinishWriteBlock(kBlockDefinition);
  }
  if ((lFlags & QrvSourceProperties) != 0) {
    irStream.WriteBlockHeader(kBlockPropertyGroupValue);
    if (CQRVPropertyGroupValue* lpValues = lpObject->GetPropertyGroupValue()) lpValues->Write(irStream, lHolderFlags);
    irStream.FinishWriteBlock(kBlockPropertyGroupValue);
  }
  if ((lFlags & QrvSourceComments) != 0) {
    irStream.WriteBlockHeader(kBlockComments);
    hWriteMultilingualComments(irStream, mCommentsPtr, lHolderFlags);
    irStream.FinishWriteBlock(kBlockComments);
  }
}

void CQRVObjectNormal::ReadObject(KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags iFlags) {
  CQRVObjectInfo* lpObject = mObject;
  const int lBefore = lpObject->GetState();
  const bool lWasDirty = (lBefore & QrvStateDirty) != 0;
  const bool lWasContainer = (lBefore & QrvStateDefnLoaded) != 0 && (lBefore & QrvStateContainer) != 0;
  int lFlags = iFlags;
  if ((lFlags & kSerializeNoInstance) == 0) {
    hEnter(irStream, kBlockObject);
    GUID lID, lProjectID;
    int lType = 0;
    irStream >> lID >> lType >> lProjectID;
    if (lProjectID == gID_Configuration) {
      const HRESULT hr = lpObject->put_ProjectID(&lProjectID);
      if (FAILED(hr)) throw QRVCOMException(hr);
    }
    irStream >> mVersionID >> mOwnerID;
    int lWord = 0;
    irStream >> lWord;
    // Only the part bits and the bits that travel are taken from outside.
    lWord &= kReadStateMask;
    lFlags = lWord & QrvSourceTotalObject;
    lpObject->LeanObjectClear(static_cast<EnumQRVObjectState>(lFlags));
    lpObject->SetLoadState((lBefore & QrvSourceTotalObject) | lWord);
    hReadInitialObject(irStream, lpObject->GetInitialObjectRef());
    irStream >> mDestinationFolderID;
    hReadCommentsCollection(irStream, mChangeJournalCommentsPtr, static_cast<EnumQRVSourceFlags>(lFlags));
    irStream.FinishReadBlock();
  }
  const EnumQRVSourceFlags lHolderFlags = static_cast<EnumQRVSourceFlags>(lFlags);
  if ((lFlags & QrvSourceBrowser) != 0) {
    hEnter(irStream, kBlockBrowser);
    int lValue = 0;
    irStream >> mPrimaryLocale;
    lpObject->GetMultilingualName().Read(lpObject, irStream, lFlags);
    lpObject->GetMultilingualDescription().Read(lpObject, irStream, lFlags);
    irStream >> lValue;
    mSubType = static_cast<EnumQRVSubTypes>(lValue);
    irStream >> lValue;
    mExtendedType = static_cast<EnumQRVExtendedType>(lValue);
    irStream >> mParentID >> mCreationTime >> mModificationTime;
    std::wstring lText;
    irStream >> lText;
    mAbbreviation = lText.c_str();
    irStream >> lValue;
    mViewMedia = static_cast<EnumQRVViewMedia>(lValue);
    irStream >> lText;
    mIconPath = lText.c_str();
    irStream >> mIsHidden >> mIsManaged;
    if (irStream.MoreDataInBlock()) {
      if (mThumbnailPtr == nullptr) mThumbnailPtr = new KDataType::Binary();
      hReadBinary(irStream, *mThumbnailPtr);
    }
    irStream.FinishReadBlock();
  }
  if ((lFlags & QrvSourceSecurity) != 0) {
    hEnter(irStream, kBlockSecurityDefn);
    hReadSecurity(irStream, mSecurityPtr, lHolderFlags);
    irStream.FinishReadBlock();
  }
  if ((lFlags & QrvSourceDefn) != 0) {
    hEnter(irStream, kBlockDefinition);
    for (EnumQRVAPIVersion& rVersion : mRequiredVersion) {
      int lVersion = 0;
      irStream >> lVersion;
      rVersion = static_cast<EnumQRVAPIVersion>(lVersion);
    }
    lpObject->GetMultilingualAlias().Read(lpObject, irStream, lFlags);
    irStream.FinishReadBlock();
    hEnter(irStream, kBlockPromptInstances);
    hReadPromptInstances(irStream, lpObject, lHolderFlags);
    irStream.FinishReadBlock();
    hEnter(irStream, kBlockEmbeddedFolder);
    if (mEmbeddedFolderPtr != nullptr) {
      try {
        mEmbeddedFolderPtr->Read(irStream, lHolderFlags);
      } catch (const QRVCOMException&) {
        irStream.FinishReadBlock();
        throw;
      }
    }
    irStream.FinishReadBlock();
    hEnter(irStream, kBlockDefinition);
    lpObject->Read(irStream, lHolderFlags);
    irStream.FinishReadBlock();
    lpObject->SetState(lpObject->GetState() | QrvStateDependentsDirty);
  }
  if ((lFlags & QrvSourceProperties) != 0) {
    hEnter(irStream, kBlockPropertyGroupValue);
    if (CQRVPropertyGroupValue* lpValues = lpObject->GetPropertyGroupValue()) lpValues->Read(irStream, lHolderFlags);
    irStream.FinishReadBlock();
  }
  if ((lFlags & QrvSourceComments) != 0) {
    hEnter(irStream, kBlockComments);
    hReadMultilingualComments(irStream, mCommentsPtr, lHolderFlags);
    irStream.FinishReadBlock();
  }
  // A read neither dirties nor cleans the object.
  int lState = lpObject->GetState() & ~QrvStateDirty;
  if (lWasDirty) lState |= QrvStateDirty;
  if (lWasContainer) lState |= QrvStateContainer;
  lpObject->SetState(lState);
}

void CQRVObjectNormal::SizeObject(StreamSize& irSize, EnumQRVSourceFlags iFlags) {
  CQRVObjectInfo* lpObject = mObject;
  const int lFlags = iFlags;
  if ((lFlags & kSerializeNoInstance) == 0) {
    irSize.AccumulateBlocks(1);
    irSize.AccumulateGUID(7);
    irSize.AccumulateIntegers(4);
    hSizeCommentsCollection(irSize, mChangeJournalCommentsPtr, iFlags);
  }
  if ((lFlags & QrvSourceBrowser) != 0) {
    irSize.AccumulateBlocks(1);
    lpObject->GetMultilingualName().Size(irSize, lFlags);
    lpObject->GetMultilingualDescription().Size(irSize, lFlags);
    irSize.AccumulateIntegers(4);
    irSize.AccumulateGUID(1);
    irSize.AccumulateDoubles(2);
    irSize.AccumulateBoolean(2);
    irSize.AccumulateString(mAbbreviation.c_str());
    irSize.AccumulateString(mIconPath.c_str());
    if (mThumbnailPtr != nullptr) irSize.AccumulateBytes(static_cast<int>(mThumbnailPtr->GetSize()));
  }
  if ((lFlags & QrvSourceSecurity) != 0) {
    irSize.AccumulateBlocks(1);
    hSizeSecurity(irSize, mSecurityPtr, iFlags);
  }
  if ((lFlags & QrvSourceDefn) != 0) {
    irSize.AccumulateBlocks(4);
    irSize.AccumulateIntegers(3);
    lpObject->GetMultilingualAlias().Size(irSize, lFlags);
    hSizePromptInstances(irSize, lpObject->GetPromptInstances(), iFlags);
    if (mEmbeddedFolderPtr != nullptr) mEmbeddedFolderPtr->Size(irSize, iFlags);
    lpObject->Size(irSize, iFlags);
  }
  if ((lFlags & QrvSourceProperties) != 0) {
    irSize.AccumulateBlocks(1);
    if (CQRVPropertyGroupValue* lpValues = lpObject->GetPropertyGroupValue()) lpValues->Size(irSize, iFlags);
  }
  if ((lFlags & QrvSourceComments) != 0) {
    irSize.AccumulateBlocks(1);
    hSizeMultilingualComments(irSize, mCommentsPtr, iFlags);
  }
}

// ---------------------------------------------------------------------------
// Embedded header: identified and secured by the container, so no identity,
// security, comments or folder of its own.

void CQRVObjectEmbedded::WriteObject(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags iFlags) {
  CQRVObjectInfo* lpObject = mObject;
  const int lFlags = iFlags;
  if ((lFlags & QrvSourceSerializeForPersistence) == 0) {
    irStream.WriteBlockHeader(kBlockInitialObject);
    hWriteInitialObject(irStream, lpObject->GetInitialObjectRef());
    irStream.FinishWriteBlock(kBlockInitialObject);
  }
  irStream.WriteBlockHeader(kBlockBrowser);
  lpObject->GetMultilingualName().Write(irStream, lFlags);
  lpObject->GetMultilingualDescription().Write(irStream, lFlags);
  irStream.FinishWriteBlock(kBlockBrowser);
  irStream.WriteBlockHeader(kBlockDefinition);
  lpObject->GetMultilingualAlias().Write(irStream, lFlags);
  irStream.FinishWriteBlock(kBlockDefinition);
  irStream.WriteBlockHeader(kBlockPromptInstances);
  hWritePromptInstances(irStream, lpObject->GetPromptInstances(), iFlags);
  irStream.FinishWriteBlock(kBlockPromptInstances);
  irStream.WriteBlockHeader(kBlockDefinition);
  lpObject->Write(irStream, iFlags);
  irStream.FinishWriteBlock(kBlockDefinition);
  irStream.WriteBlockHeader(kBlockPropertyGroupValue);
  if (CQRVPropertyGroupValue* lpValues = lpObject->GetPropertyGroupValue()) lpValues->Write(irStream, iFlags);
  irStream.FinishWriteBlock(kBlockPropertyGroupValue);
}

void CQRVObjectEmbedded::ReadObject(KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags iFlags) {
  CQRVObjectInfo* lpObject = mObject;
  const int lFlags = iFlags;
  if ((lFlags & QrvSourceSerializeForPersistence) == 0) {
    hEnter(irStream, kBlockInitialObject);
    hReadInitialObject(irStream, lpObject->GetInitialObjectRef());
    irStream.FinishReadBlock();
  }
  lpObject->SetState(lpObject->GetState() &
                     ~(QrvStateDefnLoaded | QrvStateBrowserLoaded | QrvStatePropertiesLoaded));
  hEnter(irStream, kBlockBrowser);
  lpObject->GetMultilingualName().Read(lpObject, irStream, lFlags);
  lpObject->GetMultilingualDescription().Read(lpObject, irStream, lFlags);
  irStream.FinishReadBlock();
  hEnter(irStream, kBlockDefinition);
  lpObject->GetMultilingualAlias().Read(lpObject, irStream, lFlags);
  irStream.FinishReadBlock();
  hEnter(irStream, kBlockPromptInstances);
  hReadPromptInstances(irStream, lpObject, iFlags);
  irStream.FinishReadBlock();
  hEnter(irStream, kBlockDefinition);
  lpObject->Read(irStream, iFlags);
  irStream.FinishReadBlock();
  hEnter(irStream, kBlockPropertyGroupValue);
  if (CQRVPropertyGroupValue* lpValues = lpObject->GetPropertyGroupValue()) lpValues->Read(irStream, iFlags);
  irStream.FinishReadBlock();
  lpObject->SetLoadState(QrvStateTotalObjectLoaded);
}

void CQRVObjectEmbedded::SizeObject(StreamSize& irSize, EnumQRVSourceFlags iFlags) {
  CQRVObjectInfo* lpObject = mObject;
  const int lFlags = iFlags;
  if ((lFlags & QrvSourceSerializeForPersistence) == 0) {
    irSize.AccumulateBlocks(1);
    irSize.AccumulateGUID(2);
    irSize.AccumulateIntegers(2);
  }
  irSize.AccumulateBlocks(5);
  lpObject->GetMultilingualName().Size(irSize, lFlags);
  lpObject->GetMultilingualDescription().Size(irSize, lFlags);
  lpObject->GetMultilingualAlias().Size(irSize, lFlags);
  hSizePromptInstances(irSize, lpObject->GetPromptInstances(), iFlags);
  lpObject->Size(irSize, iFlags);
  if (CQRVPropertyGroupValue* lpValues = lpObject->GetPropertyGroupValue()) lpValues->Size(irSize, iFlags);
}
