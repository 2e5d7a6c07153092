// A binary value: bytes kept on the heap, owned by the holder.
#pragma once

#include <cstddef>
#include <vector>

namespace KDataType {

class Binary {
 public:
  Binary() = default;
  Binary(const unsigned char* ipData, size_t iSize);

  // Replaces the bytes with a copy of the given ones (none for a null pointer).
  void Assign(const unsigned char* ipData, size_t iSize);
  size_t GetSize() const noexcept { return mBytes.size(); }
  const unsigned char* GetData() const noexcept { return mBytes.data(); }

 private:
  std::vector<unsigned char> mBytes;
};

}  // namespace KDataType
