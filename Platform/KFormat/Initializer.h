// Keeps the formatting library (ICU underneath) up while at least one
// initialiser lives.
#pragma once

namespace KFormat {

// The first one constructed initialises ICU and throws std::runtime_error
// when ICU cannot load its data; the last one destroyed lets the library go.
// Journal: "KFormat up" / "KFormat down".
class Initializer {
 public:
  Initializer();
  ~Initializer();
  Initializer(const Initializer&) = delete;
  Initializer& operator=(const Initializer&) = delete;

  static unsigned UsageCount();
};

}  // namespace KFormat
