// Reads the error entries that ZKTMessagePacker wrote, one entry per
// unpacker, and formats each in a chosen language. The bytes are outside
// input: a truncated, oversized or malformed entry is refused whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ICQRVReadBlockStream;

class ZKTMessageUnpacker {
 public:
  // Reads the next entry of the stream. iLanguageId is the language of
  // Build; 0xFFFFFFFF (or any value that is no language id) means the
  // default language of the log-router library. Null when the stream is
  // null, fails, or holds a bad entry; an unpacker whose message is empty
  // when the stream was already at its end.
  static std::unique_ptr<ZKTMessageUnpacker> Create(ICQRVReadBlockStream* ipStream, unsigned int iLanguageId);
  ~ZKTMessageUnpacker();

  bool IsMessageEmpty() const { return mEmpty; }
  unsigned int GetMessageID() const { return mMessageID; }
  const std::string& GetModule() const { return mModule; }
  // Whether the stream held nothing after this entry.
  bool IsLastMessage() const { return mLast; }
  // The text of the entry: the template of its id from the log-router
  // library's resource bundle in the unpacker's language ("-?- " when there
  // is no bundle or no text), formatted with the packed arguments; UTF-8.
  std::string Build() const;

  struct Record;

 private:
  ZKTMessageUnpacker();

  bool mEmpty = true;
  bool mLast = true;
  unsigned int mMessageID = 0;
  unsigned int mLanguageId = 0xFFFFFFFF;
  std::string mModule;
  std::vector<Record> mRecords;
};
