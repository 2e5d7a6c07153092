// The byte-array holder: bit masks (privilege sets) and binary definitions.
// The length doubles as the usable capacity, so a shorter content reuses the
// array and a longer one reallocates.
#pragma once

#include <vector>

#include "COM/ComTypes.h"
#include "KBase/String.h"

namespace KBase {
class Buffer;
}
namespace KSerialization {
class WriteBlockStream;
class ReadBlockStream;
}  // namespace KSerialization
struct StreamSize;
class CQRVGovernor;
class ICQRVXMLContext;
class IDispatch;

class LeanBytes {
 public:
  explicit LeanBytes(KBase::Buffer* ipBuffer = nullptr);
  LeanBytes(int iLength, KBase::Buffer* ipBuffer);
  ~LeanBytes();
  LeanBytes(const LeanBytes&) = delete;
  LeanBytes& operator=(const LeanBytes&) = delete;

  unsigned int Length() const { return mLength; }
  const unsigned char* GetBytes() const { return mpValue; }
  unsigned char* GetBytes() { return mpValue; }

  // A fresh array of iLength bytes (content undefined) replaces the old one;
  // null and length 0 when it cannot be had.
  unsigned char* NewBytes(unsigned int iLength, KBase::Buffer* ipBuffer);
  void Clear(KBase::Buffer* ipBuffer);
  void AssignBytes(unsigned int iLength, const unsigned char* ipSource, KBase::Buffer* ipBuffer);
  HRESULT SetFromSafeArray(SAFEARRAY* ipArray, KBase::Buffer* ipBuffer);
  HRESULT CopyToSafeArray(SAFEARRAY** oppArray) const;
  // Grows with zeros, or shortens in place.
  void SetLength(unsigned int iLength, KBase::Buffer* ipBuffer);
  void SetZero();
  // Never grows: copies what fits and zero-fills the rest of the holder.
  void CopyInBytes(unsigned int iLength, const unsigned char* ipSource);
  // Copies what there is and zero-fills the rest of the target.
  void CopyOutBytes(unsigned int iLength, unsigned char* opTarget) const;

  // Bit 0 is the top bit of byte 0. A bit beyond the array answers
  // E_INVALIDARG (a privilege index from outside must not reach past it).
  HRESULT GetBit(int iBit, bool* opValue) const;
  HRESULT SetBit(int iBit, bool iValue);
  int GetBitCount() const;

  void Populate(CQRVGovernor* ipGovernor, const LeanBytes& irSource);
  void Write(KSerialization::WriteBlockStream& irStream, int iFlags) const;
  // Throws the stream's read exception when the stored length runs past the
  // stream's bytes.
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irStream, int iFlags);
  void Size(StreamSize& irSize, int iFlags) const;
  // A child element iTag whose attribute "v" holds the bytes in base64.
  HRESULT WriteXML(ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag) const;
  HRESULT ReadXML(CQRVGovernor* ipGovernor, ICQRVXMLContext* ipContext, IDispatch* ipParent, const wchar_t* ipTag);
  void WriteJSON(KBase::String& ioOut, const wchar_t* ipName, bool iFirst) const;

  bool operator==(const LeanBytes& irOther) const;

  unsigned char* mpValue;
  unsigned int mLength;
  // The array came from the heap and is the holder's to free.
  bool mHeap;
};

namespace LeanHolders {
// Standard base64 (with padding) of bytes, and back; reading skips white
// space (wrapped lines) and answers false for text that is not base64.
void BytesToBase64(const unsigned char* ipBytes, unsigned int iLength, KBase::String& orText);
bool BytesFromBase64(const wchar_t* ipText, std::vector<unsigned char>& orBytes);
}  // namespace LeanHolders
