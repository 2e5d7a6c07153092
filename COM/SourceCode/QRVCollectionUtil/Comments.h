// The comments of a stand-alone object: its translated comments and the
// comments of its change journal, parts governed by the object. What the
// object model needs now: their faces, their life cycle and their copy; each
// comment is one text until the collection family gives them translations.
#pragma once

#include <string>
#include <vector>

#include "QRVIncludes/ObjectPartInterfaces.h"
#include "QRVObject/QRVSecondClassObject.h"

class PopulationContext;
class CQRVReadArchive;
class CQRVWriteArchive;
struct StreamSize;
namespace KSerialization {
class ReadBlockStream;
class WriteBlockStream;
}  // namespace KSerialization

class CQRVComments : public CQRVSecondClassObject,
                     public ICQRVComments,
                     public IDispatchImpl<IQRVComments, &IID_IQRVComments> {
 public:
  BEGIN_COM_MAP(CQRVComments)
    COM_INTERFACE_ENTRY(ICQRVComments)
    COM_INTERFACE_ENTRY(IQRVComments)
  END_COM_MAP()

  explicit CQRVComments(CQRVGovernor* ipGovernor) noexcept : CQRVSecondClassObject(ipGovernor) {}

  HRESULT Count(int* opCount) override;
  HRESULT Item(int iIndex, BSTR* opText) override;
  // Appends one comment; a null text is an empty one.
  HRESULT Add(const wchar_t* ipText);
  // Replaces the comments by the source's; a failure is left in ioResult.
  void Populate(HRESULT& ioResult, PopulationContext& irContext, const CQRVComments* ipSource);
  void LeanDestruct() override;
  // Block 12161 with the count and every comment; stream failures are thrown.
  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;

 private:
  // The part may end without its destructor (buffer-allocated), so the texts
  // are given back in LeanDestruct.
  std::vector<std::wstring> mTexts;
};

class CQRVMultilingualComments : public CQRVSecondClassObject,
                                 public ICQRVComments,
                                 public IDispatchImpl<IQRVComments, &IID_IQRVComments> {
 public:
  BEGIN_COM_MAP(CQRVMultilingualComments)
    COM_INTERFACE_ENTRY(ICQRVComments)
    COM_INTERFACE_ENTRY(IQRVComments)
  END_COM_MAP()

  explicit CQRVMultilingualComments(CQRVGovernor* ipGovernor) noexcept : CQRVSecondClassObject(ipGovernor) {}

  HRESULT Count(int* opCount) override;
  HRESULT Item(int iIndex, BSTR* opText) override;
  // Appends one comment; a null text is an empty one.
  HRESULT Add(const wchar_t* ipText);
  // Replaces the comments by the source's (a null source empties them).
  void Populate(const CQRVMultilingualComments* ipSource);

  // Forgets the comments so that they are loaded again.
  void LeanReset();
  // The count and each comment as a translated string (one translation),
  // inside the caller's block; stream failures are thrown.
  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  void Read(KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  // The comments in the archive form; the caller writes the count ahead of
  // them and passes it back on reading.
  HRESULT WriteToArchive(CQRVWriteArchive* ipArchive) const;
  HRESULT ReadFromArchive(CQRVReadArchive* ipArchive, int iCount);
  void LeanDestruct() override;

 private:
  std::vector<std::wstring> mTexts;
};
