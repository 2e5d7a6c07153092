// The key manager encrypts and decrypts stored secrets and cache files by key
// type. Libraries keep one in a slot of their module object; the server's
// data source supplies it. Reference-counted: slot 0 adds a reference, slot 1
// releases one.
#pragma once

namespace KeyManager {

class KeyManager {
 public:
  virtual void AddRef() = 0;
  virtual void Release() = 0;

 protected:
  virtual ~KeyManager() = default;
};

}  // namespace KeyManager
