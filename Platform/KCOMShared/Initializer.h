// Keeps the shared COM helper library up while at least one initialiser lives.
#pragma once

namespace KCOMShared {

// The first one constructed brings the library up, the last one destroyed
// takes it down. Journal: "KCOMShared up" / "KCOMShared down".
class Initializer {
 public:
  Initializer();
  ~Initializer();
  Initializer(const Initializer&) = delete;
  Initializer& operator=(const Initializer&) = delete;

  static unsigned UsageCount();
};

}  // namespace KCOMShared
