// The persisted forms of the member list: block stream, mobile stream,
// repository archive, light XML and JSON. Each member writes and reads its
// own header and definition; the folder writes the framing around them.
//
// The bytes come from outside: a member is created only for an embeddable
// type, and a member matched by id must have the type the input names.
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "COM/Atl.h"
#include "COM/OleAuto.h"
#include "KBase/Conversions.h"
#include "KBase/String.h"
#include "KSerialization/BlockStream.h"
#include "QRVIncludes/ICQRVXMLContext.h"
#include "QRVIncludes/XML_Constants.h"
#include "QRVObject/QRVCOMException.h"
#include "QRVObject/QRVEmbeddedFolder.h"
#include "QRVObject/QRVEmbeddedFolderShared.h"
#include "QRVObject/QRVObjectStreamShared.h"
#include "QRVObject/QRVObjectInfo.h"
#include "QRVSerialize/QRVArchive.h"
#include "QRVSerialize/StreamSize.h"
#include "XMLDOM/XMLDOM.h"

using namespace QRVEmbeddedFolderShared;

namespace {
constexpr uint16_t kBlockEmbeddedObject = 174;
constexpr short kBlockEmbeddedNewObjects = 293;
constexpr short kBlockEmbeddedNolvaObjects = 1034;
constexpr int kDoNotValidateEmbeddedObjects = 0x8000;
constexpr int kSerializeNoInstance = 0x100000;
constexpr int kAllParts = 0x7F;
constexpr int kArchiveReadParts = 0x23;
constexpr int kFormatType = 23;
constexpr int kStyleType = 6;
constexpr int kGraphStyleType = 61;
// Type characters of older archives for formats and styles.
constexpr int kOldFormatCode = 46;
constexpr int kOldStyleCode = 45;

// A stored count larger than the bytes left cannot be honest; refusing it
// keeps a corrupt stream from reserving or looping without end.
void hCheckCount(KSerialization::ReadBlockStream& irStream, int iCount) {
  if (iCount < 0 || static_cast<std::size_t>(iCount) > irStream.GetSize() - irStream.GetPosition()) {
    throw KSerialization::ReadStreamException(L"corrupt embedded member count");
  }
}
}  // namespace

// ---------------------------------------------------------------------------
// Block stream

void CQRVEmbeddedFolder::Write(KSerialization::WriteBlockStream& irStream, EnumQRVSourceFlags iFlags) {
  irStream << static_cast<int>(mMembers.size());
  for (CQRVObjectInfo* lpMember : mMembers) {
    irStream.WriteBlockHeader(kBlockEmbeddedObject);
    irStream << lpMember->getID() << static_cast<int>(lpMember->getType());
    lpMember->GetObjectBase()->WriteObject(irStream, iFlags);
    irStream.FinishWriteBlock(kBlockEmbeddedObject);
  }
}

void CQRVEmbeddedFolder::Size(StreamSize& irSize, EnumQRVSourceFlags iFlags) {
  const int lCount = static_cast<int>(mMembers.size());
  irSize.mIntegerCount += lCount + 1;
  irSize.mGUIDCount += lCount;
  irSize.mBlockCount += lCount;
  for (CQRVObjectInfo* lpMember : mMembers) lpMember->GetObjectBase()->SizeObject(irSize, iFlags);
}

void CQRVEmbeddedFolder::Read(KSerialization::ReadBlockStream& irStream, EnumQRVSourceFlags iFlags) {
  std::set<GUID> lSeen;
  int lCount = 0;
  irStream >> lCount;
  hCheckCount(irStream, lCount);
  for (int i = 0; i < lCount; ++i) {
    if (irStream.ReadBlockHeader() == 0) throw KSerialization::ReadStreamException(L"embedded member expected");
    GUID lID = GUID_NULL;
    int lType = 0;
    irStream >> lID >> lType;
    lSeen.insert(lID);
    const int lPosition = hPositionOf(lID);
    CQRVObjectInfo* lpMember = nullptr;
    if (lPosition >= 0) {
      lpMember = mMembers[static_cast<size_t>(lPosition)];
      const HRESULT hr = hCheckReadType(lpMember, lType);
      if (FAILED(hr)) throw QRVCOMException(hr);
    } else {
      const HRESULT hr = hReadNewChild(lID, lType, &lpMember);
      if (FAILED(hr)) throw QRVCOMException(hr);
    }
    lpMember->GetObjectBase()->ReadObject(irStream, iFlags);
    irStream.FinishReadBlock();
  }
  if ((iFlags & kDoNotValidateEmbeddedObjects) != 0) return;
  for (int i = static_cast<int>(mMembers.size()); i-- > 0;) {
    if (lSeen.count(mMembers[static_cast<size_t>(i)]->getID()) == 0) hDeleteQuietly(i);
  }
}

// ---------------------------------------------------------------------------
// Mobile stream

void CQRVEmbeddedFolder::WriteMobileObject(KSerialization::WriteBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                                           EnumQRVSourceFlags iFlags) {
  irStream << static_cast<int>(mMembers.size());
  for (CQRVObjectInfo* lpMember : mMembers) {
    irStream.WriteBlockHeader(kBlockEmbeddedObject);
    irStream << lpMember->getID() << static_cast<int>(lpMember->getType());
    // A member that fails has reported it; the folder goes on.
    (void)lpMember->WriteMobileObject(irStream, ipRuntime,
                                      static_cast<EnumQRVSourceFlags>(iFlags | kSerializeNoInstance | kAllParts));
    irStream.FinishWriteBlock(kBlockEmbeddedObject);
  }
}

void CQRVEmbeddedFolder::ReadMobileObject(KSerialization::ReadBlockStream& irStream, CQRVUserRuntime* ipRuntime,
                                          EnumQRVSourceFlags iFlags) {
  std::map<GUID, CQRVObjectInfo*> lUnread;
  for (CQRVObjectInfo* lpMember : mMembers) lUnread.emplace(lpMember->getID(), lpMember);
  int lCount = 0;
  irStream >> lCount;
  hCheckCount(irStream, lCount);
  const auto lFlags = static_cast<EnumQRVSourceFlags>(iFlags | kSerializeNoInstance | kAllParts);
  for (int i = 0; i < lCount; ++i) {
    if (irStream.ReadBlockHeader() == 0) throw KSerialization::ReadStreamException(L"embedded member expected");
    GUID lID = GUID_NULL;
    int lType = 0;
    irStream >> lID >> lType;
    CQRVObjectInfo* lpMember = nullptr;
    const auto lFound = lUnread.find(lID);
    if (lFound != lUnread.end()) {
      lpMember = lFound->second;
      const HRESULT hr = hCheckReadType(lpMember, lType);
      if (FAILED(hr)) throw QRVCOMException(hr);
      lUnread.erase(lFound);
    } else {
      const HRESULT hr = hReadNewChild(lID, lType, &lpMember);
      if (FAILED(hr)) throw QRVCOMException(hr);
    }
    const HRESULT hr = lpMember->ReadMobileObject(irStream, ipRuntime, lFlags);
    if (FAILED(hr)) throw QRVCOMException(hr);
    irStream.FinishReadBlock();
  }
  for (int i = static_cast<int>(mMembers.size()); i-- > 0;) {
    if (lUnread.count(mMembers[static_cast<size_t>(i)]->getID()) != 0) hDeleteQuietly(i);
  }
}

// ---------------------------------------------------------------------------
// Repository archive

HRESULT CQRVEmbeddedFolder::WriteDefnToArchive(CQRVWriteArchive* ipArchive, int iFlags) {
  std::vector<CQRVObjectInfo*> lOthers, lFormats, lGraphStyles;
  for (CQRVObjectInfo* lpMember : mMembers) {
    const int lType = lpMember->getType();
    if (lType == kFormatType || lType == kStyleType) {
      lFormats.push_back(lpMember);
    } else if (lType == kGraphStyleType) {
      lGraphStyles.push_back(lpMember);
    } else {
      lOthers.push_back(lpMember);
    }
  }
  HRESULT hr = WriteCollection(ipArchive, iFlags, lOthers);
  if (FAILED(hr)) return hr;
  const std::pair<short, std::vector<CQRVObjectInfo*>*> lGroups[] = {{kBlockEmbeddedNewObjects, &lFormats},
                                                                      {kBlockEmbeddedNolvaObjects, &lGraphStyles}};
  for (const auto& lGroup : lGroups) {
    if (lGroup.second->empty()) continue;
    hr = ipArchive->WriteStartBlock(lGroup.first);
    if (SUCCEEDED(hr)) hr = WriteCollection(ipArchive, iFlags, *lGroup.second);
    if (SUCCEEDED(hr)) hr = ipArchive->WriteEndBlock();
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::WriteCollection(CQRVWriteArchive* ipArchive, int iFlags,
                                            std::vector<CQRVObjectInfo*>& irMembers) {
  HRESULT hr = ipArchive->WriteLong(static_cast<int>(irMembers.size()));
  if (FAILED(hr)) return hr;
  for (CQRVObjectInfo* lpMember : irMembers) {
    hr = ipArchive->WriteStartBlock(static_cast<short>(kBlockEmbeddedObject));
    if (SUCCEEDED(hr)) hr = lpMember->WriteToArchive(ipArchive, iFlags | kAllParts, nullptr);
    if (SUCCEEDED(hr)) hr = ipArchive->WriteEndBlock();
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::ReadDefnFromArchive(CQRVReadArchive* ipArchive, int iFlags) {
  const int lOriginalCount = static_cast<int>(mMembers.size());
  std::vector<bool> lUnread(static_cast<size_t>(lOriginalCount), true);
  HRESULT hr = ReadCollection(ipArchive, iFlags, lOriginalCount, lUnread);
  if (FAILED(hr)) return hr;
  for (short lBlock : {kBlockEmbeddedNewObjects, kBlockEmbeddedNolvaObjects}) {
    short lFound = 0;
    hr = ipArchive->FindStartBlock(lBlock, &lFound);
    if (FAILED(hr)) return hr;
    if (hr != S_OK) continue;
    hr = ReadCollection(ipArchive, iFlags, static_cast<int>(lUnread.size()), lUnread);
    if (SUCCEEDED(hr)) hr = ipArchive->ReadEndBlock();
    if (FAILED(hr)) return hr;
  }
  if ((iFlags & kDoNotValidateEmbeddedObjects) != 0) return S_OK;
  // Members created by this read sit after the original ones, so the
  // original positions are still those of the marks.
  for (int i = static_cast<int>(lUnread.size()); i-- > 0;) {
    if (lUnread[static_cast<size_t>(i)]) hDeleteQuietly(i);
  }
  return S_OK;
}

HRESULT CQRVEmbeddedFolder::ReadCollection(CQRVReadArchive* ipArchive, int iFlags, int iChildrenSize,
                                           std::vector<bool>& irNotFound) {
  int lCount = 0;
  HRESULT hr = ipArchive->ReadLong(lCount);
  if (FAILED(hr)) return hr;
  if (lCount < 0) return SER_E_READ_EXCEPTION_W_PARAM;
  for (int i = 0; i < lCount; ++i) {
    short lFound = 0;
    hr = ipArchive->ReadStartBlock(static_cast<short>(kBlockEmbeddedObject), &lFound);
    if (FAILED(hr)) return hr;
    wchar_t lCode = 0;
    hr = ipArchive->ReadChar(lCode);
    if (FAILED(hr)) return hr;
    int lType = TypeFromArchiveChar(lCode);
    if (lCode == kOldFormatCode) lType = kFormatType;
    if (lCode == kOldStyleCode) lType = kStyleType;
    GUID lID = GUID_NULL;
    hr = ipArchive->ReadID(lID);
    if (FAILED(hr)) return hr;

    // Only the members that were there before the read can be matched; the
    // positions before iChildrenSize have not moved (deletions come last).
    int lPosition = -1;
    const int lOriginal = std::min(iChildrenSize, static_cast<int>(irNotFound.size()));
    for (int j = 0; j < lOriginal && j < static_cast<int>(mMembers.size()); ++j) {
      if (mMembers[static_cast<size_t>(j)]->getID() == lID) {
        lPosition = j;
        break;
      }
    }
    CQRVObjectInfo* lpMember = nullptr;
    const bool lCreated = lPosition < 0;
    if (!lCreated) {
      lpMember = mMembers[static_cast<size_t>(lPosition)];
      hr = hCheckReadType(lpMember, lType);
      if (FAILED(hr)) return hr;
      irNotFound[static_cast<size_t>(lPosition)] = false;
    } else {
      hr = hReadNewChild(lID, lType, &lpMember);
      if (FAILED(hr)) return hr;
    }
    hr = lpMember->ReadFromArchive(ipArchive, iFlags | kArchiveReadParts);
    if (FAILED(hr)) return hr;

    const GUID lNewID = lpMember->getID();
    if (lNewID != lID) {
      // The member came back under another id: another member with that id
      // is stale.
      for (int j = 0; j < static_cast<int>(mMembers.size()); ++j) {
        CQRVObjectInfo* lpOther = mMembers[static_cast<size_t>(j)];
        if (lpOther == lpMember || lpOther->getID() != lNewID) continue;
        const int lOriginal = static_cast<int>(irNotFound.size());
        if (lCreated) {
          hr = hDeleteObject(j, false, false, false);
          if (FAILED(hr)) return hr;
          // The marks follow the original members: one that goes takes its
          // mark along, so the later marks keep naming their members.
          if (j < lOriginal) irNotFound.erase(irNotFound.begin() + j);
        } else if (j < lOriginal) {
          irNotFound[static_cast<size_t>(j)] = true;
        }
        break;
      }
    }
    hr = ipArchive->ReadEndBlock();
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// ---------------------------------------------------------------------------
// Light XML and JSON

HRESULT CQRVEmbeddedFolder::WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipObjectInfoNode, ICQRVUserRuntime*,
                                     EnumQRVSourceFlags iFlags, EnumQRVXMLFlags iXMLFlags) {
  if (mMembers.empty()) return S_OK;
  if (ipContext == nullptr) return E_POINTER;
  CComPtr<IDispatch> lFolder;
  HRESULT hr = ipContext->CreateChildElement(ipObjectInfoNode, Tag_EmbeddedFolder, &lFolder.p);
  if (FAILED(hr)) return hr;
  CComPtr<IDispatch> lRemembered;
  hr = ipContext->get_CurrentNode(&lRemembered.p);
  if (FAILED(hr)) return hr;
  hr = ipContext->put_CurrentNode(lFolder.p);
  if (FAILED(hr)) return hr;
  for (CQRVObjectInfo* lpMember : mMembers) {
    hr = static_cast<ICQRVObjectInfo*>(lpMember)->SaveToXML(ipContext, iFlags, iXMLFlags, nullptr);
    if (FAILED(hr)) return hr;
  }
  hr = ipContext->put_CurrentNode(lRemembered.p);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CQRVEmbeddedFolder::ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipObjectInfoNode, ICQRVUserRuntime*,
                                    EnumQRVSourceFlags iFlags, EnumQRVXMLFlags iXMLFlags) {
  if (ipContext == nullptr) return E_POINTER;
  CComPtr<MSXML20::IXMLDOMNode> lNode;
  if (ipObjectInfoNode == nullptr ||
      FAILED(ipObjectInfoNode->QueryInterface(MSXML20::IID_IXMLDOMNode, reinterpret_cast<void**>(&lNode.p))) ||
      lNode.p == nullptr) {
    return E_NOINTERFACE;
  }
  CComPtr<MSXML20::IXMLDOMNode> lFolder;
  HRESULT hr = lNode->selectSingleNode(Tag_EmbeddedFolder, &lFolder.p);
  if (FAILED(hr)) return hr;
  if (lFolder.p == nullptr) return S_OK;
  CComPtr<IDispatch> lRemembered;
  hr = ipContext->get_CurrentNode(&lRemembered.p);
  if (FAILED(hr)) return hr;
  CComPtr<MSXML20::IXMLDOMNodeList> lChildren;
  if (FAILED(lFolder->get_childNodes(&lChildren.p)) || lChildren.p == nullptr) return kXMLSyntaxError;
  LONG lCount = 0;
  hr = lChildren->get_length(&lCount);
  if (FAILED(hr)) return hr;

  // The list is read anew: members the XML names again are read in place,
  // the others are ended once the read has succeeded, as the other readers do.
  std::set<GUID> lSeen;
  const int lOriginalCount = static_cast<int>(mMembers.size());
  for (LONG i = 0; i < lCount; ++i) {
    CComPtr<MSXML20::IXMLDOMNode> lChild;
    if (FAILED(lChildren->get_item(i, &lChild.p))) return kXMLSyntaxError;
    if (lChild.p == nullptr) return E_NOINTERFACE;
    hr = ipContext->put_CurrentNode(lChild.p);
    if (FAILED(hr)) return hr;
    CComVariant lIDText;
    hr = ipContext->GetAttribute(lChild.p, Att_QRVID, &lIDText);
    if (FAILED(hr)) return hr;
    GUID lID = GUID_NULL;
    if (lIDText.vt != VT_BSTR || lIDText.bstrVal == nullptr || !KBase::String2Guid(lIDText.bstrVal, lID)) {
      return kXMLSyntaxError;
    }
    CComVariant lTypeValue;
    hr = ipContext->GetTypedAttribute(lChild.p, Att_Type, VT_I4, &lTypeValue);
    if (FAILED(hr)) return hr;
    const int lType = lTypeValue.vt == VT_I4 ? lTypeValue.lVal : 0;
    lSeen.insert(lID);
    CQRVObjectInfo* lpMember = nullptr;
    const int lPosition = hPositionOf(lID);
    if (lPosition >= 0) {
      lpMember = mMembers[static_cast<size_t>(lPosition)];
      hr = hCheckReadType(lpMember, lType);
    } else {
      hr = hReadNewChild(lID, lType, &lpMember);
    }
    if (FAILED(hr)) return hr;
    hr = static_cast<ICQRVObjectInfo*>(lpMember)->LoadFromXML(
        ipContext, static_cast<EnumQRVSourceFlags>(iFlags | kSerializeNoInstance | kAllParts), iXMLFlags);
    if (FAILED(hr)) return hr;
  }
  for (int i = lOriginalCount; i-- > 0;) {
    if (lSeen.count(mMembers[static_cast<size_t>(i)]->getID()) == 0) hDeleteQuietly(i);
  }
  hr = ipContext->put_CurrentNode(lRemembered.p);
  return FAILED(hr) ? hr : S_OK;
}

void CQRVEmbeddedFolder::WriteJSON(std::wstring& irText, CQRVUserRuntime* ipRuntime, EnumQRVXMLFlags iXMLFlags,
                                   const wchar_t* iName, bool iFirst) {
  if (!iFirst) irText += L",";
  if (iName != nullptr) {
    irText += L"\"";
    irText += iName;
    irText += L"\":";
  }
  irText += L"[";
  bool lFirst = true;
  for (CQRVObjectInfo* lpMember : mMembers) {
    if (!lFirst) irText += L",";
    lFirst = false;
    KBase::String lMember;
    lpMember->GetObjectBase()->WriteObjectToJSON(lMember, ipRuntime, static_cast<EnumQRVSourceFlags>(0), iXMLFlags,
                                                 false);
    irText.append(lMember.c_str(), lMember.size());
  }
  irText += L"]";
}
