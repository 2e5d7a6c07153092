#include "KRegistry/KRegistry.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace KRegistry {

namespace {

wchar_t hFold(wchar_t iChar) { return (iChar >= L'A' && iChar <= L'Z') ? iChar - L'A' + L'a' : iChar; }

struct NameLess {
  bool operator()(const std::wstring& iLeft, const std::wstring& iRight) const {
    const std::size_t n = std::min(iLeft.size(), iRight.size());
    for (std::size_t i = 0; i < n; ++i) {
      const wchar_t l = hFold(iLeft[i]), r = hFold(iRight[i]);
      if (l != r) return l < r;
    }
    return iLeft.size() < iRight.size();
  }
};

}  // namespace

struct Node {
  std::map<std::wstring, std::shared_ptr<Node>, NameLess> mChildren;
  std::map<std::wstring, std::wstring, NameLess> mValues;
};

namespace {

struct Tree {
  std::mutex mLock;
  bool mLoaded = false;
  std::map<int, std::shared_ptr<Node>> mRoots;
};

Tree& hTree() {
  static Tree sTree;
  return sTree;
}

const std::pair<const wchar_t*, int> kRootNames[] = {
    {L"KEY_CLASSES_ROOT", KEY_CLASSES_ROOT},
    {L"KEY_CURRENT_USER", KEY_CURRENT_USER},
    {L"KEY_LOCAL_MACHINE", KEY_LOCAL_MACHINE},
    {L"KEY_USERS", KEY_USERS},
};

bool hIsRoot(int iRoot) {
  for (const auto& r : kRootNames)
    if (r.second == iRoot) return true;
  return false;
}

// Splits a backslash path into its non-empty names; nullopt past the limits.
std::optional<std::vector<std::wstring>> hSplit(std::wstring_view iPath, std::size_t iMaxNames = kMaxKeyDepth) {
  std::vector<std::wstring> names;
  std::size_t start = 0;
  while (start <= iPath.size()) {
    std::size_t end = iPath.find(L'\\', start);
    if (end == std::wstring_view::npos) end = iPath.size();
    if (end > start) {
      if (end - start > kMaxNameLength || names.size() == iMaxNames) return std::nullopt;
      names.emplace_back(iPath.substr(start, end - start));
    }
    start = end + 1;
  }
  return names;
}

// Walks (and with iCreate extends) the tree; null when a key is missing.
// The caller holds the tree lock.
std::shared_ptr<Node> hWalk(std::shared_ptr<Node> ipNode, const std::vector<std::wstring>& iNames, bool iCreate) {
  for (const std::wstring& name : iNames) {
    auto it = ipNode->mChildren.find(name);
    if (it == ipNode->mChildren.end()) {
      if (!iCreate) return nullptr;
      it = ipNode->mChildren.emplace(name, std::make_shared<Node>()).first;
    }
    ipNode = it->second;
  }
  return ipNode;
}

std::shared_ptr<Node>& hRoot(Tree& irTree, int iRoot) {
  std::shared_ptr<Node>& root = irTree.mRoots[iRoot];
  if (!root) root = std::make_shared<Node>();
  return root;
}

// Strict UTF-8 decoding (no overlongs, surrogates or values past U+10FFFF).
std::optional<std::wstring> hDecode(std::string_view iText) {
  std::wstring out;
  out.reserve(iText.size());
  std::size_t i = 0;
  while (i < iText.size()) {
    const unsigned char c = static_cast<unsigned char>(iText[i]);
    if (c < 0x80) {
      out.push_back(static_cast<wchar_t>(c));
      ++i;
      continue;
    }
    std::size_t extra;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return std::nullopt;
    }
    if (iText.size() - i - 1 < extra) return std::nullopt;
    for (std::size_t k = 1; k <= extra; ++k) {
      const unsigned char cc = static_cast<unsigned char>(iText[i + k]);
      if ((cc & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return std::nullopt;
    out.push_back(static_cast<wchar_t>(cp));
    i += extra + 1;
  }
  return out;
}

std::wstring_view hTrim(std::wstring_view iText) {
  const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r'; };
  while (!iText.empty() && blank(iText.front())) iText.remove_prefix(1);
  while (!iText.empty() && blank(iText.back())) iText.remove_suffix(1);
  return iText;
}

// Names a section's key: root name first, then the path below it.
std::shared_ptr<Node> hSection(Tree& irTree, std::wstring_view iPath) {
  auto names = hSplit(iPath, kMaxKeyDepth + 1);
  if (!names || names->empty()) return nullptr;
  int root = 0;
  for (const auto& r : kRootNames)
    if (!NameLess()(names->front(), r.first) && !NameLess()(r.first, names->front())) root = r.second;
  if (root == 0) return nullptr;
  names->erase(names->begin());
  return hWalk(hRoot(irTree, root), *names, true);
}

void hParseLine(Tree& irTree, std::string_view iLine, std::shared_ptr<Node>& iorSection) {
  const std::optional<std::wstring> decoded = hDecode(iLine);
  if (!decoded) return;
  const std::wstring_view line = hTrim(*decoded);
  if (line.empty() || line.front() == L'#' || line.front() == L';') return;
  if (line.front() == L'[') {
    iorSection = line.back() == L']' ? hSection(irTree, line.substr(1, line.size() - 2)) : nullptr;
    return;
  }
  const std::size_t eq = line.find(L'=');
  if (eq == std::wstring_view::npos || !iorSection) return;
  std::wstring_view name = hTrim(line.substr(0, eq));
  if (name == L"@") name = {};
  if (name.size() > kMaxNameLength) return;
  iorSection->mValues[std::wstring(name)] = std::wstring(hTrim(line.substr(eq + 1)));
}

// The caller holds the tree lock.
void hLoad(Tree& irTree) {
  irTree.mRoots.clear();
  irTree.mLoaded = true;
  const char* path = std::getenv("QRV_REGISTRY_FILE");
  if (!path || !*path) return;
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return;
  std::shared_ptr<Node> section;
  std::string line;
  bool tooLong = false;
  std::size_t total = 0;
  char chunk[4096];
  std::size_t got;
  while (total < kMaxFileBytes &&
         (got = std::fread(chunk, 1, std::min(sizeof chunk, kMaxFileBytes - total), file)) > 0) {
    total += got;
    for (std::size_t i = 0; i < got; ++i) {
      if (chunk[i] == '\n') {
        if (!tooLong) hParseLine(irTree, line, section);
        line.clear();
        tooLong = false;
      } else if (!tooLong) {
        if (line.size() == kMaxLineBytes) {
          // A line too long to be ours is dropped whole, and cannot start a section.
          tooLong = true;
          line.clear();
        } else {
          line.push_back(chunk[i]);
        }
      }
    }
  }
  if (!tooLong && !line.empty()) hParseLine(irTree, line, section);
  std::fclose(file);
}

std::unique_lock<std::mutex> hLocked(Tree& irTree) {
  std::unique_lock<std::mutex> lock(irTree.mLock);
  if (!irTree.mLoaded) hLoad(irTree);
  return lock;
}

std::vector<std::wstring> hNamesOrThrow(const wchar_t* ipPath) {
  if (!ipPath) throw KeyException("null key path");
  auto names = hSplit(ipPath);
  if (!names) throw KeyException("key path beyond the limits");
  return *names;
}

}  // namespace

KeyException::KeyException(const std::string& iWhat) : std::runtime_error(iWhat) {}

Key::Key(std::shared_ptr<Node> ipNode) : mNode(std::move(ipNode)) {}
Key::~Key() = default;

void Key::Delete() { delete this; }

bool Key::HasSubKey(const wchar_t* ipPath) const {
  if (!ipPath) return false;
  const auto names = hSplit(ipPath);
  if (!names) return false;
  auto lock = hLocked(hTree());
  return hWalk(mNode, *names, false) != nullptr;
}

Key* Key::OpenSubKey(const wchar_t* ipPath, bool iCreate) const {
  const std::vector<std::wstring> names = hNamesOrThrow(ipPath);
  std::shared_ptr<Node> node;
  {
    auto lock = hLocked(hTree());
    node = hWalk(mNode, names, iCreate);
  }
  if (!node) throw KeyException("no such registry key");
  return new Key(std::move(node));
}

bool Key::GetStringValue(const wchar_t* ipName, std::wstring& orValue) const {
  auto lock = hLocked(hTree());
  const auto it = mNode->mValues.find(ipName ? std::wstring(ipName) : std::wstring());
  if (it == mNode->mValues.end()) return false;
  orValue = it->second;
  return true;
}

void Key::SetStringValue(const wchar_t* ipName, const wchar_t* ipValue) {
  std::wstring name = ipName ? ipName : L"";
  if (name.size() > kMaxNameLength) throw KeyException("value name too long");
  auto lock = hLocked(hTree());
  mNode->mValues[std::move(name)] = ipValue ? ipValue : L"";
}

Key* OpenKeyFromRoot(int iRoot, const wchar_t* ipPath, bool iCreate) {
  if (!hIsRoot(iRoot)) throw KeyException("unknown registry root");
  const std::vector<std::wstring> names = hNamesOrThrow(ipPath);
  std::shared_ptr<Node> node;
  {
    Tree& tree = hTree();
    auto lock = hLocked(tree);
    node = hWalk(hRoot(tree, iRoot), names, iCreate);
  }
  if (!node) throw KeyException("no such registry key");
  return new Key(std::move(node));
}

void Reload() {
  Tree& tree = hTree();
  std::lock_guard<std::mutex> lock(tree.mLock);
  hLoad(tree);
}

}  // namespace KRegistry
