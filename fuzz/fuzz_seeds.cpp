// Writes the seed corpora of the fuzz targets from real round trips:
//   fuzz_seeds <corpus directory>
// Each seed is small; the fuzzers grow their own corpora from them.
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzObjects.h"
#include "COM/ComBase.h"
#include "KSerialization/BlockStream.h"
#include "KSerialization/BlockStreamFaces.h"
#include "LeanHolders/LeanMultilingualString.h"
#include "LeanHolders/LeanMultilingualStringSet.h"
#include "QRVCollectionUtil/OrderedMDXMemberParentIndices.h"
#include "QRVCollectionUtil/QRVIdSet.h"
#include "QRVCollectionUtil/QRVStringSet.h"
#include "QRVCollectionUtil/QRVStrings.h"
#include "QRVCollectionUtil/TypeCodeCollections.h"
#include "QRVComments/QRVComments.h"
#include "QRVContentServer/ContentServer.h"
#include "QRVIncludes/ICQRVMessage.h"
#include "QRVIncludes/ids/CoreIds.h"
#include "ObjectServer/ObjectServerModule.h"
#include "QRVObject/ComSubjectObject.h"
#include "QRVObjectReference/QRVTreeObjectReference.h"
#include "QRVUnitIDCollection/UnitIDCollection.h"
#include "ZKTMessage/Message.h"
#include "ZKTMessage/ZKTMessagePacker.h"

namespace {

bool hSave(const std::string& irPath, const void* ipData, std::size_t iSize) {
  std::FILE* lpFile = std::fopen(irPath.c_str(), "wb");
  if (!lpFile) return false;
  const bool lOk = std::fwrite(ipData, 1, iSize, lpFile) == iSize;
  return std::fclose(lpFile) == 0 && lOk;
}

bool hSaveAll(const std::string& irPath, const std::vector<uint8_t>& irBytes) {
  return hSave(irPath, irBytes.data(), irBytes.size());
}

// An object-shaped stream: header block, named items, nested collection.
std::vector<uint8_t> hObjectStream() {
  const GUID lGuid = {0x01234567, 0x89AB, 0xCDEF, {1, 2, 3, 4, 5, 6, 7, 8}};
  KSerialization::WriteBlockStream lStream;
  lStream.WriteBlockHeader(1211);
  lStream << 590368;
  lStream.FinishWriteBlock(1211);
  lStream.WriteBlockHeader(0x8041);
  lStream.WriteByte(0);
  lStream << lGuid << true << 2.5 << 1.5f << static_cast<short>(-3) << static_cast<unsigned short>(4) << 5u
          << static_cast<long long>(-6) << L"Name \u00E9";
  lStream.WriteBlockHeader(12161);
  lStream << 2 << L"one" << L"two";
  lStream.FinishWriteBlock(12161);
  lStream.WriteBlockHeader(1);
  lStream << "Fences" << 7;
  lStream.FinishWriteBlock(1);
  lStream.FinishWriteBlock(0x8041);
  return lStream.TakeBytes();
}

std::vector<uint8_t> hSimpleStream() {
  KSerialization::WriteBlockStream lStream;
  lStream.WriteBlockHeader(12161);
  lStream << 0;
  lStream.FinishWriteBlock(12161);
  return lStream.TakeBytes();
}

// An object's dependents: a count, then id, type and configuration flag.
std::vector<uint8_t> hDependentsStream() {
  const GUID lFirst = {0x0A, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  const GUID lSecond = {0x0B, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  KSerialization::WriteBlockStream lStream;
  lStream << 2 << lFirst << 12 << false << lSecond << 34 << true;
  return lStream.TakeBytes();
}

bool hMessage(const std::string& irPath, bool iTwo) {
  KMessage::CQRVWriteMessage* lpMessage = nullptr;
  if (FAILED(KMessage::CQRVWriteMessage::Create(&lpMessage))) return false;
  {
    const GUID lGuid = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    ZKTMessagePacker lPacker(lpMessage, "MODULE", 0x80041001);
    lPacker.SetNumberFormat(16, 8);
    lPacker << true << 1 << 2L << 3u << 4UL << 5.5 << L"wide" << "narrow" << lGuid << 6LL << 7ULL;
  }
  if (iTwo) {
    ZKTMessagePacker lPacker(lpMessage, "OTHER", 42);
    lPacker << L"second";
  }
  ICQRVReadMessage* lpRead = nullptr;
  bool lOk = SUCCEEDED(lpMessage->ToReadMessage(&lpRead));
  if (lOk) {
    ICQRVReadBlockStream* lpStream = nullptr;
    lOk = SUCCEEDED(lpRead->QueryInterface(IID_ICQRVReadBlockStream, reinterpret_cast<void**>(&lpStream)));
    if (lOk) {
      std::vector<uint8_t> lBytes(lpMessage->GetSize());
      ULONG lRead = 0;
      lOk = lpStream->Read(lBytes.data(), static_cast<ULONG>(lBytes.size()), &lRead) == S_OK &&
            hSave(irPath, lBytes.data(), lBytes.size());
      lpStream->Release();
    }
    lpRead->Release();
  }
  lpMessage->Release();
  return lOk;
}

const char kRegistryText[] =
    "# seed\n"
    "[KEY_CURRENT_USER\\SOFTWARE\\Quorlandex\\Language]\n"
    "@=409\n"
    "Name = Some text\n"
    "; comment\n"
    "[KEY_LOCAL_MACHINE\\SOFTWARE\\Quorlandex]\n"
    "@=default\n"
    "Name=x=y\n";

// Reader 0 of fuzz_variant, then a two-dimensional variant array holding an
// integer, a text, a zero-based double array and a byte array with bounds 5..6.
std::vector<uint8_t> hVariantStream() {
  KSerialization::WriteBlockStream lStream;
  lStream << static_cast<unsigned short>(0x200C) << 0 << 1 << 0 << 1;
  lStream << static_cast<unsigned short>(3) << 7;
  lStream << static_cast<unsigned short>(8) << L"text";
  lStream << static_cast<unsigned short>(0x2005) << 1 << 0.5 << -2.0;
  lStream << static_cast<unsigned short>(0x2011) << 5 << 6;
  const unsigned char lBytes[2] = {0x10, 0xE9};
  lStream.WriteRaw(lBytes, 2);
  std::vector<uint8_t> lOut = lStream.TakeBytes();
  lOut.insert(lOut.begin(), 0);
  return lOut;
}

// A block-form seed: the selector byte of its fuzz target, then the stream.
std::vector<uint8_t> hSelected(uint8_t iSelector, KSerialization::WriteBlockStream& irStream) {
  std::vector<uint8_t> lOut = irStream.TakeBytes();
  lOut.insert(lOut.begin(), iSelector);
  return lOut;
}

// Reader 0 of fuzz_variant: a big decimal, its tag and its text.
std::vector<uint8_t> hBigDecimalStream() {
  KSerialization::WriteBlockStream lStream;
  lStream << static_cast<unsigned short>(9) << L"-12345678901234567890.125e-3";
  return hSelected(0, lStream);
}

// fuzz_reference_holders: a LeanReference (id, type byte, qualities) and a
// LeanExternalEmbeddedReference (id, type byte, container id, container type
// byte, qualities), as their Write lays them out.
std::vector<uint8_t> hReferenceStream() {
  const GUID lID = {0x00000014, 0, 0, {0, 0, 0, 0, 0, 0, 0, 20}};
  KSerialization::WriteBlockStream lStream;
  lStream << lID;
  lStream.WriteByte(1);
  lStream << 0x4002;
  return hSelected(0, lStream);
}

// The typed form keeps the same layout, its type byte being the fixed type.
std::vector<uint8_t> hExternalReferenceStream(uint8_t iSelector = 1) {
  const GUID lID = {0x0000000C, 0, 0, {0, 0, 0, 0, 0, 0, 0, 12}};
  const GUID lContainer = {0x00000003, 0, 0, {0, 0, 0, 0, 0, 0, 0, 3}};
  KSerialization::WriteBlockStream lStream;
  lStream << lID;
  lStream.WriteByte(4);
  lStream << lContainer;
  lStream.WriteByte(3);
  lStream << 6;
  return hSelected(iSelector, lStream);
}

// The light XML of both references under one root, as WriteXML makes it.
const char kReferenceXML[] =
    "\x02<mi><r did=\"00000014000000000000000000000014\" tp=\"1\" ql=\"16386\"/>"
    "<e did=\"0000000C00000000000000000000000C\" tp=\"4\" ctid=\"00000003000000000000000000000003\" "
    "cttp=\"3\" ql=\"6\"/></mi>";

// A prompt-to-prompt site's instance and outer instance indexes, and its
// element and collection list, as the site's writers lay them out.
std::vector<uint8_t> hPromptSiteStream() {
  KSerialization::WriteBlockStream lStream;
  lStream << 1 << 0;
  return hSelected(4, lStream);
}

// An object's light XML (reader 0): the first byte picks the reader, the
// second the XML flags (bit 0 every translation).
const char kObjectLightXML[] =
    "\x00\x00<oi did=\"000000C000010002030405060708090A\" tp=\"3\" owid=\"00000000000000000000000000000000\" "
    "sta=\"127\" lcl=\"1033\" n=\"Sales\" des=\"By quarter\" stp=\"768\" ct=\"2023-03-15 12:00:00\" "
    "mdt=\"2023-03-15 12:00:00\" hid=\"1\"><iref did=\"00000006000000000000000000000006\" tp=\"3\" ql=\"1\"/>"
    "<efd><oi did=\"000000E100010002030405060708090A\" tp=\"4\" n=\"Revenue\"/></efd></oi>";
const char kObjectLightXMLTranslations[] =
    "\x00\x01<oi did=\"000000C000010002030405060708090A\" tp=\"3\" thumbnail=\"AQIDBA==\">"
    "<n><e lcl=\"1033\" n=\"Sales\"/><e lcl=\"1036\" n=\"Ventes\"/></n>"
    "<efd><oi did=\"000000E100010002030405060708090A\" tp=\"4\"><n><e lcl=\"1033\" n=\"Revenue\"/></n></oi></efd></oi>";
// The full XML document of the same container (selector 1): info, access
// list, and a reference id above 32767.
const char kObjectInfoXML[] =
    "\x01\x00<mi rfd=\"40000\" mnri=\"40000\" lcl=\"1033\" mxri=\"40001\"><in>"
    "<oi id=\"40000\" n=\"Sales\" des=\"By quarter\" ab=\"SL\" did=\"000000C000010002030405060708090A\" tp=\"3\" "
    "hid=\"1\" mf=\"1\" icp=\"i.png\" thumbnail=\"AQIDBA==\" cjc=\"why\" new_owner=\"00000500000000000000000000000005\">"
    "<comments cn=\"2\"><comment>first</comment><comment>second</comment></comments></oi>"
    "<oi id=\"40001\" did=\"00000600000000000000000000000006\" tp=\"34\"/></in>"
    "<acl cn=\"1\" overwrite=\"1\"><ace tp=\"0\" deny=\"0\" inheritable=\"0\" rights=\"5\" trustee=\"40001\"/></acl>"
    "</mi>";

const char kPromptSiteXML[] =
    "\x05<mi><p ix=\"0\" cf=\"-1\" otix=\"1\"/><prompt_instances>"
    "<prompt_instance plin=\"0\" pin=\"1\" did=\"00000001000000000000000000000001\" tp=\"2\"/>"
    "<prompt_instance plin=\"1\" pin=\"2\"/></prompt_instances></mi>";

// fuzz_map_set_holders: the selector's low two bits pick the holder, bit 4
// a memory buffer; the streams are the holders' Write layouts.
std::vector<uint8_t> hIntegerMapStream() {
  KSerialization::WriteBlockStream lStream;
  lStream << 2 << -1 << 10 << 3 << 30;
  return hSelected(0, lStream);
}

std::vector<uint8_t> hStrIntMapStream() {
  KSerialization::WriteBlockStream lStream;
  lStream << 2 << L"alpha" << 1 << L"b\u00e9ta" << 2;
  return hSelected(1 | 4, lStream);
}

std::vector<uint8_t> hStringSetStream() {
  KSerialization::WriteBlockStream lStream;
  lStream << 3 << L"" << L"one" << L"two";
  return hSelected(2, lStream);
}

std::vector<uint8_t> hIntegerSetStream() {
  KSerialization::WriteBlockStream lStream;
  lStream << 3 << -5 << 0 << 7;
  return hSelected(3 | 4, lStream);
}

// The map structs and map holders of fuzz_map_set_holders: the reader number
// k goes into the selector as (k & 3) | (k >> 2) << 3, bit 4 a memory buffer.
uint8_t hMapReader(int iReader, bool iBuffer) {
  return static_cast<uint8_t>((iReader & 3) | (iReader >> 2) << 3 | (iBuffer ? 4 : 0));
}

std::vector<uint8_t> hStringIntegerKeyStream() {
  KSerialization::WriteBlockStream lStream;
  lStream.WriteBlockHeader(12161);
  lStream << L"key" << -7;
  lStream.FinishWriteBlock(12161);
  return hSelected(hMapReader(5, false), lStream);
}

std::vector<uint8_t> hIntegerSetStructStream() {
  KSerialization::WriteBlockStream lStream;
  lStream.WriteBlockHeader(12161);
  lStream << 2 << 1 << 9;
  lStream.FinishWriteBlock(12161);
  return hSelected(hMapReader(6, true), lStream);
}

// A name-to-table map of two entries.
std::vector<uint8_t> hTableMapStream() {
  const GUID lGuid = {0x0000000F, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  KSerialization::WriteBlockStream lStream;
  lStream << 2;
  for (const wchar_t* lpName : {L"a", L"b"}) {
    lStream << lpName;
    lStream.WriteBlockHeader(12161);
    lStream.WriteByte(0);
    lStream << lGuid;
    lStream.FinishWriteBlock(12161);
  }
  return hSelected(hMapReader(11, true), lStream);
}

// A name-to-integer-set map of one entry.
std::vector<uint8_t> hSetMapStream() {
  KSerialization::WriteBlockStream lStream;
  lStream << 1 << L"node";
  lStream.WriteBlockHeader(12161);
  lStream << 3 << -1 << 0 << 4;
  lStream.FinishWriteBlock(12161);
  return hSelected(hMapReader(15, false), lStream);
}

// The member list of a container: two members (a metric and a prompt),
// each id and type in its own block.
std::vector<uint8_t> hEmbeddedMembersStream() {
  KSerialization::WriteBlockStream lStream;
  lStream << 2;
  const GUID lIDs[] = {GUID{0xE1, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}, GUID{0xE2, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}};
  const int lTypes[] = {4, 10};
  for (int i = 0; i < 2; ++i) {
    lStream.WriteBlockHeader(174);
    lStream << lIDs[i] << lTypes[i];
    lStream.FinishWriteBlock();
  }
  return lStream.TakeBytes();
}

// The object seeds: the fuzz targets' container, named in two locales,
// written whole (block stream) or in the mobile form.
std::vector<uint8_t> hObjectSeed(bool iMobile) {
  CQRVContentServer lContent;
  QRVObjectTesting::LocalObjectServer lServer;
  lServer.SetContentSource(&lContent);
  lServer.mIsProjectSource = true;
  FuzzObjects::Object* lpObject = FuzzObjects::MakeContainer(&lServer);
  lpObject->GetMultilingualName().SetTranslationNV(1033, L"Sales", lpObject->GetBuffer());
  lpObject->GetMultilingualName().SetTranslationNV(1036, L"Ventes", lpObject->GetBuffer());
  std::vector<uint8_t> lBytes;
  ICQRVWriteBlockStream* lpStream = nullptr;
  if (SUCCEEDED(KSerialization::CreateWriteBlockStream(&lpStream)) && lpStream != nullptr) {
    ICQRVObjectInfo* lpFace = lpObject;
    const HRESULT hr = iMobile ? lpFace->SaveToMobileStream(lpStream, QrvSourceBrowser | QrvSourceDefn, nullptr)
                               : lpFace->SaveToStream2(lpStream, 0, QrvSourceTotalObject, nullptr);
    KSerialization::WriteBlockStream* lpRaw = nullptr;
    if (hr == S_OK && SUCCEEDED(lpStream->GetStream(&lpRaw)) && lpRaw != nullptr)
      lBytes.assign(lpRaw->GetData(), lpRaw->GetData() + lpRaw->GetSize());
    lpStream->Release();
  }
  lpObject->Release();
  return lBytes;
}

// The collection and comment seeds: each part is made on the heap (no
// governor), given a few items through its own interface and written by its
// own writer; the selector byte of the fuzz target goes first. An add that
// fails leaves no seed.
template <class C, class Fill, class Write>
std::vector<uint8_t> hPartStream(uint8_t iSelector, Fill&& irFill, Write&& irWrite) {
  auto* lpPart = new CComSubjectObject<C>(nullptr);
  std::vector<uint8_t> lOut;
  if (irFill(*lpPart)) {
    KSerialization::WriteBlockStream lStream;
    irWrite(*lpPart, lStream);
    lOut = hSelected(iSelector, lStream);
  }
  delete lpPart;
  return lOut;
}

// The writers of both forms, for the parts whose flags are the source flags.
template <class C>
void hWriteBlock(C& irPart, KSerialization::WriteBlockStream& irStream) {
  irPart.Write(irStream, EnumQRVSourceFlags{});
}
template <class C>
void hWriteMobile(C& irPart, KSerialization::WriteBlockStream& irStream) {
  irPart.WriteMobile(irStream, nullptr, EnumQRVSourceFlags{});
}

// fuzz_value_collections: the low two bits pick the collection, bit 4 a
// memory buffer, bit 8 the mobile form.
bool hFillStrings(CQRVStrings& irList) {
  for (const wchar_t* lpText : {L"one", L"", L"tr\u00e8s"})
    if (FAILED(irList.AddNS(const_cast<BSTR>(lpText)))) return false;
  return true;
}
bool hFillStringSet(CQRVStringSet& irSet) {
  for (const wchar_t* lpText : {L"beta", L"alpha", L""})
    if (FAILED(irSet.AddNS(const_cast<BSTR>(lpText)))) return false;
  return true;
}
bool hFillIdSet(CQRVIdSet& irSet) {
  const GUID lIDs[] = {GUID{0x21, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}, GUID{0x22, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}};
  for (const GUID& lrID : lIDs)
    if (FAILED(irSet.AddNS(&lrID))) return false;
  return true;
}

// fuzz_code_collections: the low two bits pick the collection (3 the unit
// ids, which have the mobile form alone), bit 4 a memory buffer, bit 8 the
// mobile form.
bool hFillChangeTypes(CQRVChangeTypes& irCodes) {
  return SUCCEEDED(irCodes.AddNS(QrvChangeCreateObject)) && SUCCEEDED(irCodes.AddNS(QrvChangeDeleteObject));
}
bool hFillExtendedTypes(CQRVExtendedTypes& irCodes) {
  return SUCCEEDED(irCodes.AddNS(QrvExtendedTypeMDX)) && SUCCEEDED(irCodes.AddNS(QrvExtendedTypeDataImport));
}
bool hFillParentIndices(CQRVOrderedMDXMemberParentIndices& irList) {
  for (int lIndex : {2, 0, -1, 2})
    if (FAILED(irList.AddNS(lIndex))) return false;
  return true;
}
bool hFillUnitIDs(CQRVUnitIDCollection& irUnits) {
  GUID lMetric = {0x31, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  GUID lFolder = {0x32, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  return SUCCEEDED(irUnits.Add(QrvTypeMetric, &lMetric)) && SUCCEEDED(irUnits.Add(QrvTypeFolder, &lFolder));
}
template <class C>
void hWriteCodes(C& irPart, KSerialization::WriteBlockStream& irStream) {
  irPart.Write(irStream, 0);
}
template <class C>
void hWriteCodesMobile(C& irPart, KSerialization::WriteBlockStream& irStream) {
  irPart.WriteMobile(irStream, nullptr, 0);
}

// fuzz_object_reference: an even selector reads the block stream, an odd one
// the mobile form.
bool hFillObjectReference(CQRVTreeObjectReference& irReference) {
  irReference.mObjectRef.mID = GUID{0x41, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  irReference.mObjectRef.mType = QrvTypeReportDefinition;
  irReference.mObjectRef.mQualities = QrvQualitiesConfiguration;
  const std::wstring lName = L"Sales \u00e9t\u00e9";
  irReference.mName.mValue.assign(lName.c_str(), lName.size());
  irReference.mSubType = static_cast<EnumQRVSubTypes>(768);
  return true;
}

// fuzz_comments: the selector modulo 3 picks the comment list, the
// translated comment list or the keyed set of translated strings.
bool hFillComments(CQRVComments& irList) {
  return SUCCEEDED(irList.AddNS(const_cast<BSTR>(L"first"))) && SUCCEEDED(irList.AddNS(const_cast<BSTR>(L"")));
}
// The translated comment list writes its count, then each comment's own
// form; without an owner its faces cannot be made, so the comments are
// written here through the same writer.
std::vector<uint8_t> hMultilingualCommentsStream() {
  LeanMultilingualString lFirst(nullptr, QrvMultilingualComment);
  lFirst.SetTranslationNV(1033, L"first", nullptr);
  lFirst.SetTranslationNV(1036, L"premier", nullptr);
  LeanMultilingualString lSecond(nullptr, QrvMultilingualComment);
  lSecond.SetTranslationNV(1033, L"second", nullptr);
  KSerialization::WriteBlockStream lStream;
  lStream << 2;
  lFirst.Write(lStream, 0);
  lSecond.Write(lStream, 0);
  return hSelected(1, lStream);
}
template <class C>
void hWriteComments(C& irPart, KSerialization::WriteBlockStream& irStream) {
  irPart.Write(irStream, 0);
}
std::vector<uint8_t> hMultilingualStringSetStream() {
  LeanMultilingualStringSet lSet;
  LeanMultilingualString* lpValue = nullptr;
  if (FAILED(lSet.AddNS(nullptr, L"title", &lpValue))) return {};
  lpValue->SetTranslationNV(1033, L"Sales", nullptr);
  lpValue->SetTranslationNV(1036, L"Ventes", nullptr);
  if (FAILED(lSet.AddNS(nullptr, L"footer", &lpValue))) return {};
  lpValue->SetTranslationNV(1036, L"Pied", nullptr);
  KSerialization::WriteBlockStream lStream;
  lSet.Write(lStream, 0);
  return hSelected(2, lStream);
}

// A seed that could not be made is a failure, not an empty file.
bool hSaveSeed(const std::string& irPath, const std::vector<uint8_t>& irBytes) {
  return !irBytes.empty() && hSaveAll(irPath, irBytes);
}

}  // namespace

int main(int iArgc, char** ipArgv) {
  if (iArgc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <corpus directory>\n");
    return 2;
  }
  const std::string lDir = ipArgv[1];
  // The object seeds report through the library's error routers.
  ObjectServer::gModuleMainPtr.Attach();
  const std::vector<uint8_t> lObject = hObjectStream();
  const std::vector<uint8_t> lSimple = hSimpleStream();
  const std::vector<uint8_t> lDependents = hDependentsStream();
  const std::vector<uint8_t> lVariant = hVariantStream();
  const bool lOk = hSave(lDir + "/fuzz_blockstream/object.bin", lObject.data(), lObject.size()) &&
                   hSave(lDir + "/fuzz_blockstream/collection.bin", lSimple.data(), lSimple.size()) &&
                   hMessage(lDir + "/fuzz_message_unpacker/one_entry.bin", false) &&
                   hMessage(lDir + "/fuzz_message_unpacker/two_entries.bin", true) &&
                   hSave(lDir + "/fuzz_registry_file/registry.txt", kRegistryText, sizeof(kRegistryText) - 1) &&
                   hSave(lDir + "/fuzz_dependents/two_dependents.bin", lDependents.data(), lDependents.size()) &&
                   hSave(lDir + "/fuzz_variant/array.bin", lVariant.data(), lVariant.size()) &&
                   hSaveAll(lDir + "/fuzz_variant/big_decimal.bin", hBigDecimalStream()) &&
                   hSaveAll(lDir + "/fuzz_reference_holders/reference.bin", hReferenceStream()) &&
                   hSaveAll(lDir + "/fuzz_reference_holders/external.bin", hExternalReferenceStream()) &&
                   hSaveAll(lDir + "/fuzz_reference_holders/typed_external.bin", hExternalReferenceStream(3)) &&
                   hSave(lDir + "/fuzz_reference_holders/references.xml", kReferenceXML, sizeof(kReferenceXML) - 1) &&
                   hSaveAll(lDir + "/fuzz_reference_holders/prompt_site.bin", hPromptSiteStream()) &&
                   hSave(lDir + "/fuzz_reference_holders/prompt_site.xml", kPromptSiteXML, sizeof(kPromptSiteXML) - 1) &&
                   hSaveAll(lDir + "/fuzz_map_set_holders/integer_map.bin", hIntegerMapStream()) &&
                   hSaveAll(lDir + "/fuzz_map_set_holders/string_integer_map.bin", hStrIntMapStream()) &&
                   hSaveAll(lDir + "/fuzz_map_set_holders/string_set.bin", hStringSetStream()) &&
                   hSaveAll(lDir + "/fuzz_map_set_holders/integer_set.bin", hIntegerSetStream()) &&
                   hSaveAll(lDir + "/fuzz_map_set_holders/string_integer_key.bin", hStringIntegerKeyStream()) &&
                   hSaveAll(lDir + "/fuzz_map_set_holders/integer_set_struct.bin", hIntegerSetStructStream()) &&
                   hSaveAll(lDir + "/fuzz_map_set_holders/table_map.bin", hTableMapStream()) &&
                   hSaveAll(lDir + "/fuzz_map_set_holders/set_map.bin", hSetMapStream()) &&
                   hSaveSeed(lDir + "/fuzz_value_collections/strings.bin",
                             hPartStream<CQRVStrings>(0, hFillStrings, hWriteBlock<CQRVStrings>)) &&
                   hSaveSeed(lDir + "/fuzz_value_collections/strings_mobile.bin",
                             hPartStream<CQRVStrings>(8, hFillStrings, hWriteMobile<CQRVStrings>)) &&
                   hSaveSeed(lDir + "/fuzz_value_collections/string_set.bin",
                             hPartStream<CQRVStringSet>(1 | 4, hFillStringSet, hWriteBlock<CQRVStringSet>)) &&
                   hSaveSeed(lDir + "/fuzz_value_collections/string_set_mobile.bin",
                             hPartStream<CQRVStringSet>(1 | 8, hFillStringSet, hWriteMobile<CQRVStringSet>)) &&
                   hSaveSeed(lDir + "/fuzz_value_collections/id_set.bin",
                             hPartStream<CQRVIdSet>(2, hFillIdSet, hWriteBlock<CQRVIdSet>)) &&
                   hSaveSeed(lDir + "/fuzz_value_collections/id_set_mobile.bin",
                             hPartStream<CQRVIdSet>(2 | 4 | 8, hFillIdSet, hWriteMobile<CQRVIdSet>)) &&
                   hSaveSeed(lDir + "/fuzz_code_collections/change_types.bin",
                             hPartStream<CQRVChangeTypes>(0, hFillChangeTypes, hWriteCodes<CQRVChangeTypes>)) &&
                   hSaveSeed(lDir + "/fuzz_code_collections/change_types_mobile.bin",
                             hPartStream<CQRVChangeTypes>(8, hFillChangeTypes, hWriteCodesMobile<CQRVChangeTypes>)) &&
                   hSaveSeed(lDir + "/fuzz_code_collections/extended_types.bin",
                             hPartStream<CQRVExtendedTypes>(1 | 4, hFillExtendedTypes,
                                                            hWriteCodes<CQRVExtendedTypes>)) &&
                   hSaveSeed(lDir + "/fuzz_code_collections/extended_types_mobile.bin",
                             hPartStream<CQRVExtendedTypes>(1 | 8, hFillExtendedTypes,
                                                            hWriteCodesMobile<CQRVExtendedTypes>)) &&
                   hSaveSeed(lDir + "/fuzz_code_collections/parent_indices.bin",
                             hPartStream<CQRVOrderedMDXMemberParentIndices>(
                                 2, hFillParentIndices, hWriteCodes<CQRVOrderedMDXMemberParentIndices>)) &&
                   hSaveSeed(lDir + "/fuzz_code_collections/parent_indices_mobile.bin",
                             hPartStream<CQRVOrderedMDXMemberParentIndices>(
                                 2 | 4 | 8, hFillParentIndices, hWriteCodesMobile<CQRVOrderedMDXMemberParentIndices>)) &&
                   hSaveSeed(lDir + "/fuzz_code_collections/unit_ids.bin",
                             hPartStream<CQRVUnitIDCollection>(3 | 8, hFillUnitIDs,
                                                               hWriteCodesMobile<CQRVUnitIDCollection>)) &&
                   hSaveSeed(lDir + "/fuzz_code_collections/unit_ids_buffer.bin",
                             hPartStream<CQRVUnitIDCollection>(3 | 4, hFillUnitIDs,
                                                               hWriteCodesMobile<CQRVUnitIDCollection>)) &&
                   hSaveSeed(lDir + "/fuzz_object_reference/reference.bin",
                             hPartStream<CQRVTreeObjectReference>(0, hFillObjectReference,
                                                                  hWriteBlock<CQRVTreeObjectReference>)) &&
                   hSaveSeed(lDir + "/fuzz_object_reference/reference_mobile.bin",
                             hPartStream<CQRVTreeObjectReference>(1, hFillObjectReference,
                                                                  hWriteMobile<CQRVTreeObjectReference>)) &&
                   hSaveSeed(lDir + "/fuzz_comments/comments.bin",
                             hPartStream<CQRVComments>(0, hFillComments, hWriteComments<CQRVComments>)) &&
                   hSaveSeed(lDir + "/fuzz_comments/multilingual_comments.bin", hMultilingualCommentsStream()) &&
                   hSaveSeed(lDir + "/fuzz_comments/string_set.bin", hMultilingualStringSetStream()) &&
                   hSaveAll(lDir + "/fuzz_embedded_object/two_members.bin", hEmbeddedMembersStream()) &&
                   hSaveSeed(lDir + "/fuzz_embedded_object/named_object.bin", hObjectSeed(false)) &&
                   hSaveSeed(lDir + "/fuzz_object_mobile/named_object.bin", hObjectSeed(true)) &&
                   hSave(lDir + "/fuzz_object_xml/light.xml", kObjectLightXML, sizeof(kObjectLightXML) - 1) &&
                   hSave(lDir + "/fuzz_object_xml/light_translations.xml", kObjectLightXMLTranslations,
                         sizeof(kObjectLightXMLTranslations) - 1) &&
                   hSave(lDir + "/fuzz_object_xml/info.xml", kObjectInfoXML, sizeof(kObjectInfoXML) - 1);
  if (!lOk) std::fprintf(stderr, "fuzz_seeds: could not write the seeds under %s\n", lDir.c_str());
  return lOk ? 0 : 1;
}
