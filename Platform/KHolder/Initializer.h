// Keeps the holder library up while at least one initialiser lives.
#pragma once

namespace KHolder {

// The first one constructed brings the library up, the last one destroyed
// takes it down. Journal: "KHolder up" / "KHolder down".
class Initializer {
 public:
  Initializer();
  ~Initializer();
  Initializer(const Initializer&) = delete;
  Initializer& operator=(const Initializer&) = delete;

  static unsigned UsageCount();
};

}  // namespace KHolder
