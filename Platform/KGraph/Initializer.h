// Keeps the graph library up while at least one initialiser lives.
#pragma once

namespace KGraph {

// The first one constructed brings the library up, the last one destroyed
// takes it down. Journal: "KGraph up" / "KGraph down".
class Initializer {
 public:
  Initializer();
  ~Initializer();
  Initializer(const Initializer&) = delete;
  Initializer& operator=(const Initializer&) = delete;

  static unsigned UsageCount();
};

}  // namespace KGraph
