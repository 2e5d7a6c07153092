// Registry-style configuration keys: a process-wide in-memory tree of keys,
// each holding named string values, under a few fixed roots.
//
// Key and value names compare without regard to ASCII case; a path separates
// its key names with backslashes, and empty names in a path are skipped (so
// "A\\B", "\\A\\B\\" and "A\\\\B" name the same key). The default value of a
// key is the value with the empty name.
//
// The tree is loaded on first use from the file named by the environment
// variable QRV_REGISTRY_FILE, when it is set; a missing or unreadable file
// leaves the tree empty. The file is UTF-8 text, one statement per line:
//
//   # comment            (also "; comment"; blank lines are ignored)
//   [KEY_CURRENT_USER\SOFTWARE\Quorlandex\Language]
//   @=409                (the default value of the section's key)
//   Name=Some text       (a named value: the text after the first '=')
//
// A section names its root first (KEY_CLASSES_ROOT, KEY_CURRENT_USER,
// KEY_LOCAL_MACHINE, KEY_USERS) and creates its key. Blanks around names and
// values are dropped; a later line for the same value replaces the earlier one.
// The file is outside input: a line that is too long, not valid UTF-8, has no
// '=', names an unknown root, or a key deeper or a name longer than the limits
// below is skipped (a bad section also skips the value lines under it up to the
// next section), and only the first kMaxFileBytes of the file are read.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

namespace KRegistry {

// The roots of the tree. The numbers are ours; callers may pass them as plain
// integers (3 is the machine-wide root).
constexpr int KEY_CLASSES_ROOT = 1;
constexpr int KEY_CURRENT_USER = 2;
constexpr int KEY_LOCAL_MACHINE = 3;
constexpr int KEY_USERS = 4;

constexpr std::size_t kMaxKeyDepth = 64;          // key names below a root
constexpr std::size_t kMaxNameLength = 255;       // characters of a key or value name
constexpr std::size_t kMaxLineBytes = 64 * 1024;  // bytes of one line of the file
constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

// Thrown for a key that does not exist (and is not to be created), an unknown
// root, a null path, or a path beyond the limits.
class KeyException : public std::runtime_error {
 public:
  explicit KeyException(const std::string& iWhat);
};

struct Node;

// An open key. Created by OpenKeyFromRoot or OpenSubKey; the caller releases
// it with Delete(). A key stays usable after Reload, but then names the old tree.
class Key {
 public:
  // Releases this key object (the registry key itself stays).
  void Delete();

  // Whether the key has the sub-key at the relative path.
  bool HasSubKey(const wchar_t* ipPath) const;
  // Opens the sub-key at the relative path, creating the missing keys when
  // iCreate is set; throws KeyException otherwise.
  Key* OpenSubKey(const wchar_t* ipPath, bool iCreate = false) const;

  // Reads the string value of that name (null or empty: the default value);
  // false, with orValue untouched, when the key has no such value.
  bool GetStringValue(const wchar_t* ipName, std::wstring& orValue) const;
  // Sets (adds or replaces) the string value of that name.
  void SetStringValue(const wchar_t* ipName, const wchar_t* ipValue);

 private:
  friend Key* OpenKeyFromRoot(int, const wchar_t*, bool);
  explicit Key(std::shared_ptr<Node> ipNode);
  ~Key();
  std::shared_ptr<Node> mNode;
};

// Opens the key at the path below the root, creating missing keys when
// iCreate is set; an empty path opens the root itself. Throws KeyException.
Key* OpenKeyFromRoot(int iRoot, const wchar_t* ipPath, bool iCreate);

// Discards the tree and loads it again from QRV_REGISTRY_FILE (empty when the
// variable is unset or the file cannot be read).
void Reload();

}  // namespace KRegistry
