// Arbitrary bytes as an error message: every entry is unpacked and built.
#include <cstddef>
#include <cstdint>

#include "QRVIncludes/ids/CoreIds.h"
#include "ZKTMessage/Message.h"
#include "ZKTMessage/ZKTMessageUnpacker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* ipData, size_t iSize) {
  ICQRVReadMessage* lpMessage = nullptr;
  if (FAILED(KMessage::CreateReadMessage(ipData, iSize, &lpMessage))) return 0;
  ICQRVReadBlockStream* lpStream = nullptr;
  if (SUCCEEDED(lpMessage->QueryInterface(IID_ICQRVReadBlockStream, reinterpret_cast<void**>(&lpStream)))) {
    // Each unpacker takes one entry; a bad entry or the end stops the loop.
    for (int i = 0; i < 64; ++i) {
      auto lpUnpacker = ZKTMessageUnpacker::Create(lpStream, 0xFFFFFFFF);
      if (!lpUnpacker || lpUnpacker->IsMessageEmpty()) break;
      lpUnpacker->Build();
      if (lpUnpacker->IsLastMessage()) break;
    }
    lpStream->Release();
  }
  lpMessage->Release();
  return 0;
}
