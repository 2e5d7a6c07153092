// The JSON writer of the light forms: appends to one wide string with no
// white space. Every member is written as: "," unless it is the first of its
// object or array, "\"name\":" when a name is given, then the value.
//
// String values are escaped (see CheckValue) unless the caller says they are
// already JSON. Integers in decimal, doubles in the shortest text that reads
// back to the same double (non-finite doubles as null), booleans as 1 and 0,
// the way the holders write them.
#pragma once

#include <cstdint>
#include <vector>

#include "COM/ComBase.h"
#include "KBase/String.h"

class IQRVUserRuntime;
class ICQRVObjectInfo;

namespace KCOMShared {

// The escaping modes of CheckValue.
enum EnumXMLEscapeMode : int {
  XMLEscapeModeNone = 0,
  // Text of a JSON string value (the light forms' node text).
  XMLEscapeModeNodeText = 2
};

// Escapes ipText for its mode. In XMLEscapeModeNodeText with iJSON true, for
// a JSON string value: '"' and '\\' get a backslash; \b \f \n \r \t their
// short escapes; other characters below U+0020, U+007F, U+2028 and U+2029
// become \u00XX / \u2028 / \u2029; wide units that are no Unicode scalar
// value (surrogates, above U+10FFFF) become \uFFFD; everything else is kept.
// When anything changed, orChanged is true and orNewText receives a new text
// (free it with delete[]); otherwise orChanged is false and orNewText null.
// A null text is unchanged. Other modes, or iJSON false: E_INVALIDARG.
HRESULT CheckValue(const wchar_t* ipText, bool& orChanged, wchar_t*& orNewText, EnumXMLEscapeMode iMode,
                   bool iJSON);
// The same, appending the escaped text (or the text itself) to ioOut.
void AppendJSONEscaped(KBase::String& ioOut, const wchar_t* ipText);

enum EnumJSONObjectType : int {
  JSONStandardObject = 0,  // { ... }
  JSONArray = 1            // [ ... ]
};

class CJSON {
 public:
  // Writes to its own text.
  CJSON();
  // Appends to irTarget, which must outlive the writer. The next member is
  // the first: a caller that continues an object it opened itself says so
  // with MarkMemberWritten.
  explicit CJSON(KBase::String& irTarget);
  CJSON(const CJSON&) = delete;
  CJSON& operator=(const CJSON&) = delete;

  // Opens an object or array as a member (named or not) of the open one.
  void Start(EnumJSONObjectType iType, const wchar_t* ipName = nullptr);
  // Closes the innermost open object or array; false when none is open.
  bool End();

  // One member. ipValue null writes null. iQuote false writes the value as
  // given (it must already be JSON); iQuote true writes it as a string,
  // escaped when iEscape is true.
  void StartNameValue(const wchar_t* ipName, const wchar_t* ipValue, bool iQuote, bool iEscape = true);
  void StartNameValue(const wchar_t* ipName, int32_t iValue);
  void StartNameValue(const wchar_t* ipName, int64_t iValue);
  void StartNameValue(const wchar_t* ipName, uint32_t iValue);
  void StartNameValue(const wchar_t* ipName, double iValue);
  void StartNameValue(const wchar_t* ipName, bool iValue);
  // The id's text (KBase::Guid2String) as a string.
  void StartNameValue(const wchar_t* ipName, const GUID& irValue);
  // The separator and name of a member whose value the caller appends to
  // Text() itself (a holder's WriteJSON).
  void StartMember(const wchar_t* ipName);

  // Whether the next member is the first of the innermost open object or
  // array (or of the outermost level).
  bool IsFirst() const;
  // Tells the writer that the caller appended a member itself.
  void MarkMemberWritten();
  // How many objects and arrays are open.
  int Depth() const;
  // 1: JSON. (2 would be the XML form, which this writer does not write.)
  int GetJSONFlag() const { return 1; }

  KBase::String& Text() { return *mpText; }
  const KBase::String& Text() const { return *mpText; }

 private:
  void hSeparator(const wchar_t* ipName);

  KBase::String mOwnText;
  KBase::String* mpText;
  // One entry per open object or array: its type and whether it is still
  // empty; entry 0 is the outermost level.
  struct Level {
    EnumJSONObjectType mType;
    bool mFirst;
  };
  std::vector<Level> mLevels;
};

// Opens an object or array for a scope.
class SmartJSONObject {
 public:
  SmartJSONObject(CJSON& irJSON, EnumJSONObjectType iType, const wchar_t* ipName = nullptr) : mrJSON(irJSON) {
    mrJSON.Start(iType, ipName);
  }
  ~SmartJSONObject() { mrJSON.End(); }
  SmartJSONObject(const SmartJSONObject&) = delete;
  SmartJSONObject& operator=(const SmartJSONObject&) = delete;

 private:
  CJSON& mrJSON;
};

// What the JSON writers of a request share: the writer, who asks, the
// document definition being written and the flags. The context does not
// own the user runtime or the definition; their owner keeps them alive.
class JSONContext {
 public:
  JSONContext() = default;
  explicit JSONContext(KBase::String& irTarget) : mJSON(irTarget) {}
  JSONContext(const JSONContext&) = delete;
  JSONContext& operator=(const JSONContext&) = delete;

  CJSON& GetJSON() { return mJSON; }
  CJSON* operator->() { return &mJSON; }

  IQRVUserRuntime* GetUserRuntime() const { return mpUserRuntime; }
  void SetUserRuntime(IQRVUserRuntime* ipUserRuntime) { mpUserRuntime = ipUserRuntime; }
  ICQRVObjectInfo* GetDocumentDefinition() const { return mpDocumentDefinition; }
  void SetDocumentDefinition(ICQRVObjectInfo* ipDefinition) { mpDocumentDefinition = ipDefinition; }
  // EnumQRVXMLFlags of the request.
  int GetXMLFlags() const { return mXMLFlags; }
  void SetXMLFlags(int iFlags) { mXMLFlags = iFlags; }
  // One byte of flags for the document writers.
  unsigned char GetFlags() const { return mFlags; }
  void SetFlags(unsigned char iFlags) { mFlags = iFlags; }

 private:
  CJSON mJSON;
  IQRVUserRuntime* mpUserRuntime = nullptr;
  ICQRVObjectInfo* mpDocumentDefinition = nullptr;
  int mXMLFlags = 0;
  unsigned char mFlags = 0;
};

}  // namespace KCOMShared
