// The translated-string holder: one text per locale for names, descriptions,
// aliases, comments and the texts of definition parts. It resolves the locale
// sentinels against the locales the object's source supports, keeps a
// primary-locale text present when other translations are set, and persists
// itself in the owner's forms.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "COM/ComTypes.h"
#include "KBase/String.h"

namespace KBase {
class Buffer;
}
namespace KGenerics {
class Node;
class Map;
}  // namespace KGenerics
namespace KHolder {
class Context;
}
namespace KSerialization {
class WriteBlockStream;
class ReadBlockStream;
}  // namespace KSerialization
struct StreamSize;
class CQRVGovernor;
class CQRVObjectInfo;
class CQRVUserRuntime;
class ICQRVXMLContext;
class IDispatch;

enum EnumQRVMultilingualStringAspects : int {
  QrvMultilingualStringChecksBitmask = 0xFF,
  QrvMultilingualStringValidateLength = 0x100,
  QrvMultilingualStringValidateCharacters = 0x200,
  QrvMultilingualStringTrimWhitespace = 0x400,
  QrvMultilingualStringExcludeFromIteration = 0x800,
  QrvMultilingualAllowPrimaryNull = 0x8000,
  QrvMultilingualString = 1,
  QrvMultilingualName = 1794,
  QrvMultilingualDescription = 1282,
  QrvMultilingualComment = 1032,
};

// Locale ids are Windows locale identifiers; the rest are sentinels and masks.
enum EnumQRVLocale : int {
  QrvLocaleNeutral = 0,
  QrvLocaleReserved = 127,
  QrvLocaleEffective = 1024,
  QrvLocalePrimary = 2048,
  QrvLocalePrimaryActual = 3072,
  QrvLocaleLanguageIDMask = 1023,
  QrvLocaleBaseLocaleIDMask = 65535,
  QrvLocaleMaximumID = 2147483647,
  QrvLocaleChineseTaiwan = 1028,
  QrvLocaleGermanGermany = 1031,
  QrvLocaleEnglishUnitedStates = 1033,
  QrvLocaleSpanishSpain = 1034,
  QrvLocaleFrenchFrance = 1036,
  QrvLocaleItalianItaly = 1040,
  QrvLocaleJapaneseJapan = 1041,
  QrvLocaleKoreanKorea = 1042,
  QrvLocaleDutchNetherlands = 1043,
  QrvLocalePortugueseBrazil = 1046,
  QrvLocaleSwedishSweden = 1053,
  QrvLocaleChineseChina = 2052,
  QrvLocaleGermanSwitzerland = 2055,
  QrvLocaleEnglishUnitedKingdom = 2057,
  QrvLocalePortuguesePortugal = 2070,
  QrvLocaleFrenchCanada = 3084,
  QrvLocaleFrenchSwitzerland = 4108,
};

// Bit of the XML flags: the XML and JSON forms carry every translation.
inline constexpr int QrvXMLAllTranslations = 0x100;

class LeanMultilingualString {
 public:
  typedef std::vector<int, KBase::Allocator<int>> KeyVector;
  typedef std::map<int, KBase::String*, std::less<int>, KBase::Allocator<std::pair<const int, KBase::String*>>>
      TranslationMap;

  // The map's nodes come from ipBuffer (the heap when null).
  explicit LeanMultilingualString(KBase::Buffer* ipBuffer = nullptr,
                                  EnumQRVMultilingualStringAspects iAspects = QrvMultilingualString);
  // Frees what lives on the heap; buffer memory goes with the buffer.
  ~LeanMultilingualString();
  LeanMultilingualString(const LeanMultilingualString&) = delete;
  LeanMultilingualString& operator=(const LeanMultilingualString&) = delete;

  // --- Locale rules (throw the disconnection exception when the object's
  // server has lost its content source) -------------------------------------
  int EvaluateLocale(CQRVObjectInfo* ipObjectInfo, int iLocale, bool iMapToSupported) const;
  static bool IsLocaleSupported(CQRVObjectInfo* ipObjectInfo, int iLocale);
  // The stored primary locale if supported, else the source's primary.
  static int GetSupportedPrimaryLocale(CQRVObjectInfo* ipObjectInfo);
  // The stored primary locale (the container's for an embedded object), unchecked.
  static int GetStoredPrimaryLocale(CQRVObjectInfo* ipObjectInfo);
  static int GetEffectiveLocale(CQRVObjectInfo* ipObjectInfo, CQRVUserRuntime* ipUserRuntime);

  // --- Reading ----------------------------------------------------------------
  const KBase::String& GetTranslation(CQRVObjectInfo* ipObjectInfo, int iLocale) const;
  const KBase::String& GetEffectiveTranslation(CQRVObjectInfo* ipObjectInfo, CQRVUserRuntime* ipUserRuntime) const;
  const KBase::String& GetTranslationNV(int iLocale) const;
  bool HasTranslation(CQRVObjectInfo* ipObjectInfo, int iLocale) const;
  bool HasEffectiveTranslation(CQRVObjectInfo* ipObjectInfo, CQRVUserRuntime* ipUserRuntime) const;
  bool HasTranslationNV(int iLocale) const;

  // --- Setting (a null or empty text removes the entry) ----------------------
  // These answer S_OK, or RPC_E_DISCONNECTED when the object's server has lost
  // its content source (the holder then stays as it was).
  HRESULT SetTranslation(CQRVObjectInfo* ipObjectInfo, int iLocale, const wchar_t* ipTranslation,
                         KBase::Buffer* ipBuffer);
  HRESULT SetEffectiveTranslation(CQRVObjectInfo* ipObjectInfo, CQRVUserRuntime* ipUserRuntime,
                                  const wchar_t* ipTranslation, KBase::Buffer* ipBuffer);
  void SetTranslationNV(int iLocale, const wchar_t* ipTranslation, KBase::Buffer* ipBuffer);
  void RemoveTranslationNV(int iLocale, KBase::Buffer* ipBuffer);
  // Removes the entry of the evaluated (mapped) locale; throws when disconnected.
  void RemoveTranslation(CQRVObjectInfo* ipObjectInfo, int iLocale, KBase::Buffer* ipBuffer);
  // Removes the entry of exactly the effective locale; throws when disconnected.
  void RemoveEffectiveTranslation(CQRVObjectInfo* ipObjectInfo, CQRVUserRuntime* ipUserRuntime,
                                  KBase::Buffer* ipBuffer);

  // --- Walking ----------------------------------------------------------------
  // Entries whose locale the source supports.
  int Count(CQRVObjectInfo* ipObjectInfo) const;
  int CountNV() const { return static_cast<int>(mTranslations.size()); }
  // The locale after iLocale (127 starts and ends the walk).
  int Next(CQRVObjectInfo* ipObjectInfo, int iLocale, bool iValidateLocale) const;
  int NextNV(int iLocale) const;

  // --- Maintenance ------------------------------------------------------------
  void RemoveUnsupportedTranslations(CQRVObjectInfo* ipObjectInfo, KBase::Buffer* ipBuffer);
  // Keeps only the supported primary locale of the context's governing object.
  // Answers S_OK when something was removed, S_FALSE when nothing was, or the
  // failure of the context (RPC_E_DISCONNECTED for a disconnected server).
  HRESULT ClearNonPrimaryTranslations(KBase::Buffer* ipBuffer, KHolder::Context* ipContext);
  // True when the holder had at least one entry. Drops both keys.
  bool Clear(KBase::Buffer* ipBuffer);

  // --- Keys (member-index and semantic-tag paths from the owning object) -----
  void ClearKeys(KBase::Buffer* ipBuffer);
  void InitializeKeys(const std::vector<int>& irKey, const std::vector<int>& irSemanticKey,
                      KBase::Buffer* ipBuffer);
  const KeyVector* GetKey() const { return mpKey; }
  const KeyVector* GetSemanticKey() const { return mpSemanticKey; }

  int GetAspects() const { return mAspects; }
  bool GetExcludeFromIteration() const { return (mAspects & QrvMultilingualStringExcludeFromIteration) != 0; }
  void SetExcludeFromIteration(bool iExclude);

  // --- Persistence forms --------------------------------------------------------
  void Write(KSerialization::WriteBlockStream& irWriteBlockStream, int iFlags) const;
  // Throws the stream's exceptions on bad input, and the disconnection
  // exception for a neutral entry of an object without content source.
  void Read(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irReadBlockStream, int iFlags);
  void Size(StreamSize& irStreamSize, int iFlags) const;
  void WriteMobile(CQRVGovernor* ipGovernor, KSerialization::WriteBlockStream& irWriteBlockStream,
                   CQRVUserRuntime* ipUserRuntime) const;
  void ReadMobile(CQRVGovernor* ipGovernor, KSerialization::ReadBlockStream& irReadBlockStream,
                  CQRVUserRuntime* ipUserRuntime);
  HRESULT WriteXML(ICQRVXMLContext* ipXMLContext, IDispatch* ipParentTagNode, const wchar_t* iTag, int iXMLFlags,
                   CQRVGovernor* ipGovernor, CQRVUserRuntime* ipUserRuntime) const;
  HRESULT ReadXML(ICQRVXMLContext* ipXMLContext, IDispatch* ipParentTagNode, const wchar_t* iTag, int iXMLFlags,
                  CQRVGovernor* ipGovernor, CQRVUserRuntime* ipUserRuntime, bool iParentTagNode);
  // iName may be null. Throws the disconnection exception only for the one-text form.
  void WriteJSON(KBase::String& ioStr, const wchar_t* iName, bool iIsFirst, int iXMLFlags, CQRVGovernor* ipGovernor,
                 CQRVUserRuntime* ipUserRuntime) const;
  void WriteTree(KGenerics::Node* ipRoot, int iIndex) const;
  void ReadTree(CQRVGovernor* ipGovernor, KGenerics::Map* ipRoot, int iIndex);
  // A plain copy of every entry and both keys; nothing when the source is this holder.
  void Populate(CQRVGovernor* ipGovernor, const LeanMultilingualString& irSource);

  // Accessors
  // Guarded operations reached through the holder context: the plain ones
  // check access, the NS twins only the object's state, the NV twins neither
  // validate nor map locales. They answer HRESULTs, never throw, and mark the
  // owner dirty after every successful change. BSTRs handed out are the
  // caller's; an empty text is an empty, non-null BSTR.
  HRESULT get_Translation(KHolder::Context* ipContext, int iLocale, BSTR* opTranslation);
  HRESULT get_PrimaryTranslation(KHolder::Context* ipContext, BSTR* opTranslation);
  HRESULT get_EffectiveTranslation(KHolder::Context* ipContext, BSTR* opTranslation);
  HRESULT get_TranslationNS(KHolder::Context* ipContext, int iLocale, CQRVUserRuntime* ipUserRuntime,
                            BSTR* opTranslation);
  HRESULT get_TranslationNV(KHolder::Context* ipContext, int iLocale, BSTR* opTranslation);
  HRESULT get_HasTranslation(KHolder::Context* ipContext, int iLocale, VARIANT_BOOL* opHasTranslation);
  HRESULT get_HasTranslationNS(KHolder::Context* ipContext, int iLocale, CQRVUserRuntime* ipUserRuntime,
                               VARIANT_BOOL* opHasTranslation);
  HRESULT get_HasTranslationNV(KHolder::Context* ipContext, int iLocale, VARIANT_BOOL* opHasTranslation);
  HRESULT get_PrimaryLocale(KHolder::Context* ipContext, int* opLocale);
  HRESULT get_EffectiveLocale(KHolder::Context* ipContext, int* opLocale);
  HRESULT get_TranslationCount(KHolder::Context* ipContext, int* opCount);
  HRESULT get_TranslationLocale(KHolder::Context* ipContext, int iIndex, int* opLocale);
  HRESULT get_TranslationString(KHolder::Context* ipContext, int iIndex, BSTR* opString);
  HRESULT NextTranslation(KHolder::Context* ipContext, int* iopLocale, VARIANT_BOOL iValidateLocale,
                          BSTR* opString);
  HRESULT put_Translation(KHolder::Context* ipContext, int iLocale, const wchar_t* iTranslation);
  HRESULT put_PrimaryTranslation(KHolder::Context* ipContext, const wchar_t* iTranslation);
  HRESULT put_EffectiveTranslation(KHolder::Context* ipContext, const wchar_t* iTranslation);
  HRESULT put_TranslationNS(KHolder::Context* ipContext, int iLocale, CQRVUserRuntime* ipUserRuntime,
                            const wchar_t* ipTranslation, VARIANT_BOOL iSubstituteInvalidCharacters);
  HRESULT put_TranslationNV(KHolder::Context* ipContext, int iLocale, const wchar_t* ipTranslation);
  HRESULT put_HasTranslation(KHolder::Context* ipContext, int iLocale, VARIANT_BOOL iHasTranslation);
  HRESULT put_HasTranslationNS(KHolder::Context* ipContext, int iLocale, CQRVUserRuntime* ipUserRuntime,
                               VARIANT_BOOL iHasTranslation);
  HRESULT put_HasTranslationNV(KHolder::Context* ipContext, int iLocale, VARIANT_BOOL iHasTranslation);
  HRESULT Clear(KHolder::Context* ipContext);
  // Clear(nullptr) keeps meaning the heap-mode clear of the holder itself.
  bool Clear(std::nullptr_t) { return Clear(static_cast<KBase::Buffer*>(nullptr)); }
  HRESULT ClearNS(KHolder::Context* ipContext);
  // "2:0:0:1:" (decimal) and "6200:65:1:6a:" (hexadecimal); keys are built first when missing.
  HRESULT get_Key(KHolder::Context* ipContext, BSTR* opKey);
  HRESULT get_SemanticTagKey(KHolder::Context* ipContext, BSTR* opKey);
  // The readable field name in the language of iLocale; null when the field
  // has none (also for a key too short to name a field).
  HRESULT get_HumanReadableKey(KHolder::Context* ipContext, int iLocale, BSTR* opKey);
  // Id, type, name and readable field name of the governing object, for messages.
  HRESULT GetStringContext(KHolder::Context* ipContext, int iLocale, GUID& orObjectID, int& orObjectType,
                           KBase::String& orObjectName, KBase::String& orReadableKey);

  // Read-only view of the entries, in ascending locale order.
  const TranslationMap& GetTranslations() const { return mTranslations; }

  // Answered by lookups that find nothing; never stored.
  static const KBase::String sEmptyTranslation;

 private:
  // The setting rules; they throw the disconnection exception.
  void hSetTranslation(CQRVObjectInfo* ipObjectInfo, int iLocale, const wchar_t* ipTranslation,
                       KBase::Buffer* ipBuffer, bool iAllowPrimaryNull);
  void hSetEffectiveTranslation(CQRVObjectInfo* ipObjectInfo, CQRVUserRuntime* ipUserRuntime,
                                const wchar_t* ipTranslation, KBase::Buffer* ipBuffer);
  void hSetPrimaryFirst(CQRVObjectInfo* ipObjectInfo, int iLocale, const wchar_t* ipTranslation,
                        KBase::Buffer* ipBuffer, bool iAllowPrimaryNull);
  // Stores an entry read from a persistence form (a neutral one goes to the primary locale).
  void hStoreRead(CQRVGovernor* ipGovernor, int iLocale, const wchar_t* ipText);
  void hStore(int iLocale, const wchar_t* ipText, KBase::Buffer* ipBuffer);
  void hErase(TranslationMap::iterator iEntry);
  const KBase::String* hFind(int iLocale) const;

  TranslationMap mTranslations;
  KeyVector* mpKey = nullptr;
  KeyVector* mpSemanticKey = nullptr;
  EnumQRVMultilingualStringAspects mAspects;
};
