// Shared helpers of the archive tests: memory streams, the three archive
// forms behind one face, and VARIANT comparison.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "COM/ComBase.h"
#include "COM/ComTypes.h"
#include "QRVSerialize/QRVArchive.h"

class IStream;

namespace ArchiveTest {

IStream* NewMemoryStream();  // one reference for the caller
std::vector<uint8_t> StreamBytes(IStream* ipStream);
IStream* StreamOver(const std::vector<uint8_t>& irBytes);  // positioned at 0
std::wstring StreamText(IStream* ipStream);

bool VariantEqual(const VARIANT& irLeft, const VARIANT& irRight);

// One archive form: write through Writer(), then Finish(), then read through Reader().
class Form {
 public:
  virtual ~Form() = default;
  virtual CQRVWriteArchive& Writer() = 0;
  virtual void Finish() = 0;
  virtual CQRVReadArchive& Reader() = 0;
};
std::unique_ptr<Form> MakeBinaryForm();
std::unique_ptr<Form> MakeTextForm();
std::unique_ptr<Form> MakeBlockForm();

}  // namespace ArchiveTest
