// The access control list of a stand-alone object, a part governed by it.
// What the object model needs now: its faces, its life cycle and the granted
// and denied rights of its entries per trustee.
#pragma once

#include "KBase/String.h"
#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVObject/QRVSecondClassObject.h"

class CQRVUserRuntime;
class ICQRVXMLContext;
class PopulationContext;
class CQRVReadArchive;
class CQRVWriteArchive;
struct StreamSize;
namespace KSerialization {
class ReadBlockStream;
class WriteBlockStream;
}  // namespace KSerialization

// Stand-in for the object-security family's access control list: entries per trustee; lacks inheritance, propagation, audit.
class CQRVObjectSecurity : public CQRVSecondClassObject,
                           public ICQRVObjectSecurity,
                           public IDispatchImpl<IQRVObjectSecurity, &IID_IQRVObjectSecurity> {
 public:
  BEGIN_COM_MAP(CQRVObjectSecurity)
    COM_INTERFACE_ENTRY(IQRVObjectSecurity)
    COM_INTERFACE_ENTRY(ICQRVObjectSecurity)
    COM_INTERFACE_ENTRY2(IDispatch, IQRVObjectSecurity)
  END_COM_MAP()

  explicit CQRVObjectSecurity(CQRVGovernor* ipGovernor) noexcept : CQRVSecondClassObject(ipGovernor) {}

  // Empties the list (owner and entries) so that it is loaded again.
  void LeanClear();
  void LeanDestruct() override;
  // Takes over the source's owner and entries; failures are left in ioResult.
  void Populate(HRESULT& ioResult, PopulationContext& irContext, const CQRVObjectSecurity* ipSource);

  // Adds an entry; E_OUTOFMEMORY once the list is full.
  HRESULT AddEntry(const GUID& irTrustee, int iGranted, int iDenied);
  // Adds the masks to the trustee's entry, or a new entry when it has none:
  // a list read as separate allow and deny entries keeps one entry each.
  HRESULT MergeEntry(const GUID& irTrustee, int iGranted, int iDenied);
  // Ors into the masks the rights of every entry of a trustee.
  void AccumulateRights(const GUID& irTrustee, int& iorGranted, int& iorDenied) const;
  int GetEntryCount() const noexcept { return mEntryCount; }
  // The entry at a 0-based position; false outside the list.
  bool GetEntry(int iIndex, GUID& orTrustee, int& orGranted, int& orDenied) const noexcept {
    if (iIndex < 0 || iIndex >= mEntryCount) return false;
    orTrustee = mEntries[iIndex].mTrustee;
    orGranted = mEntries[iIndex].mGranted;
    orDenied = mEntries[iIndex].mDenied;
    return true;
  }
  // Removes every entry; the owner stays.
  void ClearEntries() noexcept { mEntryCount = 0; }
  // A boolean and block 12161 with the count and the entries; stream
  // failures (a count the list cannot hold included) are thrown.
  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  // The count, then the entries; the reader gets the count from its caller
  // and refuses one the list cannot hold.
  HRESULT WriteToArchive(CQRVWriteArchive* ipArchive) const;
  HRESULT ReadFromArchive(CQRVReadArchive* ipArchive, int iCount);
  // Light XML: the element ipTag under ipParent with the count "cn" and one
  // "ace" per entry (trustee, granted and denied rights). The reader takes
  // the element ipTag under ipNode; without one nothing changes, and the
  // entries are replaced only when the whole element reads. The caller asks
  // for the right to change the list. oppNode, when given, gets null.
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, CQRVUserRuntime* ipRuntime, int iXMLFlags,
                   const wchar_t* ipTag, IDispatch** oppNode) const;
  HRESULT ReadXML(ICQRVXMLContext* ipContext, IDispatch* ipNode, CQRVUserRuntime* ipRuntime, int iXMLFlags,
                  const wchar_t* ipTag, IDispatch** oppNode);
  // The member ipName: the count "cn" and an array "ace" of the entries.
  void WriteJSON(KBase::String& ioText, CQRVUserRuntime* ipRuntime, int iXMLFlags, const wchar_t* ipName,
                 bool iFirst) const;

 private:
  // Fixed room, so that nothing of the list lives outside the object's buffer.
  struct Entry {
    GUID mTrustee;
    int mGranted;
    int mDenied;
  };
  static constexpr int kMaxEntries = 16;
  Entry mEntries[kMaxEntries] = {};
  int mEntryCount = 0;
};
