#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "KRegistry/KRegistry.h"

namespace {

// Releases an opened key on every path.
struct KeyHolder {
  KRegistry::Key* mKey;
  explicit KeyHolder(KRegistry::Key* ipKey) : mKey(ipKey) {}
  ~KeyHolder() {
    if (mKey) mKey->Delete();
  }
  KRegistry::Key* operator->() const { return mKey; }
};

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/kregistryXXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    mPath = name;
  }
  void TearDown() override {
    unsetenv("QRV_REGISTRY_FILE");
    std::remove(mPath.c_str());
    KRegistry::Reload();
  }
  void Load(const std::string& iContent) {
    std::FILE* f = std::fopen(mPath.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(iContent.data(), 1, iContent.size(), f);
    std::fclose(f);
    setenv("QRV_REGISTRY_FILE", mPath.c_str(), 1);
    KRegistry::Reload();
  }
  // The value, or nullopt when the key or the value is missing.
  static std::optional<std::wstring> Read(int iRoot, const wchar_t* ipPath, const wchar_t* ipName) {
    try {
      KeyHolder key(KRegistry::OpenKeyFromRoot(iRoot, ipPath, false));
      std::wstring value;
      if (!key->GetStringValue(ipName, value)) return std::nullopt;
      return value;
    } catch (const KRegistry::KeyException&) {
      return std::nullopt;
    }
  }
  std::string mPath;
};

TEST_F(RegistryTest, MissingKeyThrowsAndCreateMakesIt) {
  EXPECT_THROW(KRegistry::OpenKeyFromRoot(KRegistry::KEY_CURRENT_USER, L"SOFTWARE\\Nowhere", false),
               KRegistry::KeyException);
  EXPECT_THROW(KRegistry::OpenKeyFromRoot(99, L"SOFTWARE", true), KRegistry::KeyException);
  EXPECT_THROW(KRegistry::OpenKeyFromRoot(KRegistry::KEY_CURRENT_USER, nullptr, true), KRegistry::KeyException);

  KeyHolder created(KRegistry::OpenKeyFromRoot(KRegistry::KEY_CURRENT_USER, L"SOFTWARE\\A\\B", true));
  created->SetStringValue(nullptr, L"default");
  created->SetStringValue(L"Named", L"x");

  KeyHolder software(KRegistry::OpenKeyFromRoot(KRegistry::KEY_CURRENT_USER, L"software", false));
  EXPECT_TRUE(software->HasSubKey(L"a\\b"));
  EXPECT_FALSE(software->HasSubKey(L"A\\C"));
  EXPECT_THROW(software->OpenSubKey(L"A\\C"), KRegistry::KeyException);
  KeyHolder sub(software->OpenSubKey(L"A\\B"));
  std::wstring value;
  EXPECT_TRUE(sub->GetStringValue(L"", value));
  EXPECT_EQ(value, L"default");
  EXPECT_TRUE(sub->GetStringValue(L"NAMED", value));
  EXPECT_EQ(value, L"x");
  EXPECT_FALSE(sub->GetStringValue(L"Other", value));
  EXPECT_EQ(value, L"x");

  // Roots are separate trees; the machine-wide root is 3.
  EXPECT_EQ(KRegistry::KEY_LOCAL_MACHINE, 3);
  EXPECT_EQ(Read(KRegistry::KEY_LOCAL_MACHINE, L"SOFTWARE\\A\\B", L""), std::nullopt);
}

TEST_F(RegistryTest, PathLimitsThrow) {
  std::wstring deep;
  for (std::size_t i = 0; i <= KRegistry::kMaxKeyDepth; ++i) deep += L"k\\";
  EXPECT_THROW(KRegistry::OpenKeyFromRoot(KRegistry::KEY_USERS, deep.c_str(), true), KRegistry::KeyException);
  const std::wstring longName(KRegistry::kMaxNameLength + 1, L'n');
  EXPECT_THROW(KRegistry::OpenKeyFromRoot(KRegistry::KEY_USERS, longName.c_str(), true), KRegistry::KeyException);
}

struct FileCase {
  const char* mName;
  std::string mContent;
  const wchar_t* mPath;   // below the current user's root
  const wchar_t* mValue;  // value name
  std::optional<std::wstring> mExpected;
};

void PrintTo(const FileCase& irCase, std::ostream* opStream) { *opStream << irCase.mName; }

class RegistryFileTest : public RegistryTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(RegistryFileTest, ReadsWhatTheFileSays) {
  Load(GetParam().mContent);
  EXPECT_EQ(Read(KRegistry::KEY_CURRENT_USER, GetParam().mPath, GetParam().mValue), GetParam().mExpected);
}

const char kLang[] = "[KEY_CURRENT_USER\\SOFTWARE\\Quorlandex\\Language]\n";

INSTANTIATE_TEST_SUITE_P(
    Lines, RegistryFileTest,
    ::testing::Values(
        FileCase{"DefaultValue", std::string(kLang) + "@=409\n", L"SOFTWARE\\Quorlandex\\Language", L"", L"409"},
        FileCase{"NamedValueKeepsLaterEquals", std::string(kLang) + "  Name = a=b c \r\n",
                 L"SOFTWARE\\Quorlandex\\Language", L"Name", L"a=b c"},
        FileCase{"LaterLineWins", std::string(kLang) + "@=1\n@=2", L"SOFTWARE\\Quorlandex\\Language", L"", L"2"},
        FileCase{"CommentsAndBlanks", "# c\n; c\n\n" + std::string(kLang) + "# @=7\n@=8\n",
                 L"SOFTWARE\\Quorlandex\\Language", L"", L"8"},
        FileCase{"Utf8Value", std::string(kLang) + "V=\xC3\xA9t\xC3\xA9\n", L"SOFTWARE\\Quorlandex\\Language", L"V",
                 L"\u00e9t\u00e9"},
        FileCase{"LineWithoutEqualsSkipped", std::string(kLang) + "garbage\n@=5\n", L"SOFTWARE\\Quorlandex\\Language",
                 L"", L"5"},
        FileCase{"ValueBeforeAnySectionIgnored", "@=1\n", L"", L"", std::nullopt},
        FileCase{"UnknownRootSkipsItsValues", "[KEY_NOWHERE\\SOFTWARE]\n@=1\n", L"SOFTWARE", L"", std::nullopt},
        FileCase{"UnknownRootDoesNotLeakIntoPreviousSection", std::string(kLang) + "@=1\n[KEY_NOWHERE\\X]\n@=2\n",
                 L"SOFTWARE\\Quorlandex\\Language", L"", L"1"},
        FileCase{"InvalidUtf8LineSkipped", std::string(kLang) + "@=\xC0\xAF\n", L"SOFTWARE\\Quorlandex\\Language", L"",
                 std::nullopt},
        FileCase{"TruncatedUtf8AtEndSkipped", std::string(kLang) + "@=\xE2\x82", L"SOFTWARE\\Quorlandex\\Language", L"",
                 std::nullopt},
        FileCase{"OverlongLineSkipped", std::string(kLang) + "@=" + std::string(KRegistry::kMaxLineBytes, 'x') + "\n",
                 L"SOFTWARE\\Quorlandex\\Language", L"", std::nullopt}),
    [](const ::testing::TestParamInfo<FileCase>& iInfo) { return std::string(iInfo.param.mName); });

TEST_F(RegistryTest, UnclosedSectionDoesNotWriteIntoThePreviousOne) {
  Load(std::string(kLang) + "@=1\n[KEY_CURRENT_USER\\X\n@=2\n");
  EXPECT_EQ(Read(KRegistry::KEY_CURRENT_USER, L"SOFTWARE\\Quorlandex\\Language", L""), L"1");
  EXPECT_EQ(Read(KRegistry::KEY_CURRENT_USER, L"X", L""), std::nullopt);
}

TEST_F(RegistryTest, MissingFileGivesEmptyTree) {
  Load(std::string(kLang) + "@=409\n");
  setenv("QRV_REGISTRY_FILE", "/nonexistent/registry.txt", 1);
  KRegistry::Reload();
  EXPECT_EQ(Read(KRegistry::KEY_CURRENT_USER, L"SOFTWARE\\Quorlandex\\Language", L""), std::nullopt);
}

TEST_F(RegistryTest, KeyOutlivesReload) {
  Load(std::string(kLang) + "@=409\n");
  KeyHolder key(KRegistry::OpenKeyFromRoot(KRegistry::KEY_CURRENT_USER, L"SOFTWARE\\Quorlandex\\Language", false));
  unsetenv("QRV_REGISTRY_FILE");
  KRegistry::Reload();
  std::wstring value;
  EXPECT_TRUE(key->GetStringValue(nullptr, value));
  EXPECT_EQ(value, L"409");
  EXPECT_FALSE(KeyHolder(KRegistry::OpenKeyFromRoot(KRegistry::KEY_CURRENT_USER, L"", false))->HasSubKey(L"SOFTWARE"));
}

}  // namespace
