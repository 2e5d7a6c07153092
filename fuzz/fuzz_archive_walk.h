// The walk shared by the archive fuzz targets: the first 8 bytes of the input
// choose the reads, in a loop; the rest is the archive. A reader may answer
// any error but must not crash, read out of bounds, hang or leak.
#pragma once

#include <cstddef>
#include <cstdint>

#include "COM/OleAuto.h"
#include "QRVSerialize/QRVArchive.h"

inline constexpr size_t kFuzzOpBytes = 8;

inline void FuzzArchiveWalk(CQRVReadArchive& irReader, const uint8_t* ipOps) {
  int lDepth = 0;
  // Each successful read consumes input, so the walk ends; the bound is a guard.
  for (int lStep = 0; lStep < 4096; ++lStep) {
    const uint8_t lOp = ipOps[lStep % kFuzzOpBytes];
    HRESULT hr = S_OK;
    short lFound = 0;
    switch (lOp % 10) {
      case 0: { wchar_t lValue; hr = irReader.ReadChar(lValue); break; }
      case 1: { double lValue; hr = irReader.ReadDouble(lValue); break; }
      case 2: { QRV_ID lValue; hr = irReader.ReadID(lValue); break; }
      case 3: { int lValue; hr = irReader.ReadLong(lValue); break; }
      case 4: { long long lValue; hr = irReader.ReadLong64(lValue); break; }
      case 5: { KBase::String lValue; hr = irReader.ReadString(lValue); break; }
      case 6: {
        VARIANT lValue;
        hr = irReader.ReadVariant(lValue);
        if (SUCCEEDED(hr)) VariantClear(&lValue);
        break;
      }
      case 7:
      case 8:
        hr = irReader.FindStartBlock(static_cast<short>(lOp / 10 % 4), &lFound);
        if (hr == S_OK) ++lDepth;
        break;
      default:
        if (lDepth > 0) {
          hr = irReader.ReadEndBlock();
          --lDepth;
        }
        break;
    }
    if (FAILED(hr) || hr == S_FALSE) {
      if (lDepth == 0) return;
      if (FAILED(irReader.ReadEndBlock())) return;
      --lDepth;
    }
  }
}
