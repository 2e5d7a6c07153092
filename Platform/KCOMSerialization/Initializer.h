// Keeps the block-stream factory library up while at least one initialiser lives.
#pragma once

namespace KCOMSerialization {

// The first one constructed brings the library up, the last one destroyed
// takes it down. Journal: "KCOMSerialization up" / "KCOMSerialization down".
class Initializer {
 public:
  Initializer();
  ~Initializer();
  Initializer(const Initializer&) = delete;
  Initializer& operator=(const Initializer&) = delete;

  static unsigned UsageCount();
};

}  // namespace KCOMSerialization
