// The generators guard the lists: a list they cannot read exactly fails the build
// instead of producing a vocabulary with a missing or doubled name.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class Generators : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qrvgenXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    mDir = pattern;
  }
  void TearDown() override { fs::remove_all(mDir); }

  fs::path Write(const std::string& iName, const std::string& iText) {
    fs::path path = mDir / iName;
    std::ofstream(path) << iText;
    return path;
  }

  static int Run(const std::string& iCommand) {
    int status = std::system((iCommand + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  int GenerateIds(const std::string& iList) {
    fs::path list = Write("Ids.list", iList);
    return Run(std::string(QRV_PYTHON) + " " + QRV_SCRIPTS_DIR + "/gen_ids.py --list " + list.string() +
               " --header " + (mDir / "QRVIds.h").string() + " --source " + (mDir / "QRVIds.cpp").string() +
               " --index " + (mDir / "QRVIdsList.inc").string());
  }

  // The same list in one header per section, under sections/.
  int GenerateIdSections(const std::string& iList) {
    fs::path list = Write("Ids.list", iList);
    return Run(std::string(QRV_PYTHON) + " " + QRV_SCRIPTS_DIR + "/gen_ids.py --list " + list.string() +
               " --header " + (mDir / "QRVIds.h").string() + " --source " + (mDir / "QRVIds.cpp").string() +
               " --index " + (mDir / "QRVIdsList.inc").string() + " --section-dir " +
               (mDir / "sections").string());
  }

  int GenerateKeyNames(const std::string& iExported, const std::string& iClient) {
    fs::path exported = Write("Exported.list", iExported);
    fs::path client = Write("Client.list", iClient);
    return Run(std::string(QRV_PYTHON) + " " + QRV_SCRIPTS_DIR + "/gen_keynames.py --exported " + exported.string() +
               " " + (mDir / "Exported.h").string() + " --client " + client.string() + " " +
               (mDir / "Client.h").string() + " --common-source " + (mDir / "Common.cpp").string() +
               " --metacore-source " + (mDir / "Metacore.cpp").string() + " --index " +
               (mDir / "List.inc").string());
  }

  std::string Read(const std::string& iName) {
    std::ostringstream text;
    text << std::ifstream(mDir / iName).rdbuf();
    return text.str();
  }

  fs::path mDir;
};

TEST_F(Generators, IdsListIsReadOrRefused) {
  const struct {
    const char* mpList;
    int mExpected;
  } cases[] = {
      {"# ids\nCLSID_A\nIID_IA\tgID_B\n", 1},  // two names on one line
      {"CLSID_A\n\nIID_IA {00000000-0000-0000-0000-000000000001}\n", 0},
      {"CLSID_A\nCLSID_A\n", 1},                                           // a name twice
      {"IID_IA {0000-0000}\n", 1},                                         // not a GUID
      {"IID_IA {00000000-0000-0000-0000-000000000000}\n", 1},              // the null GUID
      {"IID_IA {00000000-0000-0000-0000-000000000001}\nIID_IB {00000000-0000-0000-0000-000000000001}\n", 1},
      {"Foo_A\n", 1},                                                      // not an id name
  };
  for (const auto& c : cases) EXPECT_EQ(GenerateIds(c.mpList), c.mExpected) << c.mpList;
}

TEST_F(Generators, IdSectionsAreReadOrRefused) {
  const struct {
    const char* mpList;
    int mExpected;
  } cases[] = {
      {"# ids\n[Alpha]\nCLSID_A\n\n[Beta]\nIID_IB\n", 0},
      {"CLSID_A\n[Alpha]\nIID_IA\n", 1},             // an id in no section
      {"[Alpha]\nCLSID_A\n[Alpha]\nIID_IA\n", 1},   // a section opened twice
      {"[Alpha Beta]\nCLSID_A\n", 1},                // not a section name
      {"[alpha]\nCLSID_A\n", 1},                     // names begin with a capital
  };
  for (const auto& c : cases) EXPECT_EQ(GenerateIdSections(c.mpList), c.mExpected) << c.mpList;
}

// A section's header declares its ids and no other; the full header includes
// every section, and the source still defines every id.
TEST_F(Generators, IdsGoToTheirSectionHeader) {
  ASSERT_EQ(GenerateIdSections("[Alpha]\nCLSID_A\nIID_IA\n[Beta]\nIID_IB\n"), 0);
  const std::string alpha = Read("sections/AlphaIds.h");
  const std::string beta = Read("sections/BetaIds.h");
  EXPECT_NE(alpha.find("extern QRV_ID_API const GUID CLSID_A;"), std::string::npos);
  EXPECT_NE(alpha.find("extern QRV_ID_API const GUID IID_IA;"), std::string::npos);
  EXPECT_EQ(alpha.find("IID_IB"), std::string::npos);
  EXPECT_NE(beta.find("extern QRV_ID_API const GUID IID_IB;"), std::string::npos);
  EXPECT_EQ(beta.find("IID_IA"), std::string::npos);
  const std::string all = Read("QRVIds.h");
  EXPECT_NE(all.find("#include \"sections/AlphaIds.h\""), std::string::npos);
  EXPECT_NE(all.find("#include \"sections/BetaIds.h\""), std::string::npos);
  for (const char* name : {"CLSID_A", "IID_IA", "IID_IB"})
    EXPECT_NE(Read("QRVIds.cpp").find(std::string("const GUID ") + name + " = "), std::string::npos) << name;
}

// Regenerating leaves a file whose text does not change untouched, so that a
// new id rebuilds only the users of its section.
TEST_F(Generators, OnlyChangedOutputsAreWritten) {
  const std::string list = "[Alpha]\nCLSID_A\n[Beta]\nIID_IB\n";
  ASSERT_EQ(GenerateIdSections(list), 0);
  const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const char* name : {"QRVIds.h", "QRVIds.cpp", "QRVIdsList.inc", "sections/AlphaIds.h", "sections/BetaIds.h"})
    fs::last_write_time(mDir / name, past);

  ASSERT_EQ(GenerateIdSections(list), 0);
  for (const char* name : {"QRVIds.h", "QRVIds.cpp", "QRVIdsList.inc", "sections/AlphaIds.h", "sections/BetaIds.h"})
    EXPECT_EQ(fs::last_write_time(mDir / name), past) << name;

  ASSERT_EQ(GenerateIdSections("[Alpha]\nCLSID_A\n[Beta]\nIID_IB\nIID_IC\n"), 0);
  EXPECT_EQ(fs::last_write_time(mDir / "sections/AlphaIds.h"), past);
  EXPECT_EQ(fs::last_write_time(mDir / "QRVIds.h"), past);
  EXPECT_GT(fs::last_write_time(mDir / "sections/BetaIds.h"), past);
  EXPECT_NE(Read("sections/BetaIds.h").find("IID_IC"), std::string::npos);
  EXPECT_GT(fs::last_write_time(mDir / "QRVIds.cpp"), past);
}

TEST_F(Generators, KeyNameListsAreReadOrRefused) {
  const char* goodClient = "GLP_SLICE\t\"sl c\"\nA_LIST\t{\"x\", \"y\"}\n";
  const struct {
    const char* mpExported;
    const char* mpClient;
    int mExpected;
  } cases[] = {
      {"# names\nAtt_A\t\"a\"\tcommon\n\nTag_B\t\"b\\u001E\"\tmetacore\n", goodClient, 0},
      {"Att_A\t\"a\"\tcommon\nAtt_A\t\"b\"\tmetacore\n", goodClient, 1},  // an identifier twice
      {"Att_A\t\"a\"\tcommon\n", "Att_A\t\"a\"\n", 1},                    // twice across lists
      {"Att_A\t\"a\"\n", goodClient, 1},                                  // no export set
      {"Att_A\t\"a\"\teverywhere\n", goodClient, 1},                      // unknown export set
      {"Att_A\ta\tcommon\n", goodClient, 1},                              // text not quoted
      {"Att_A\t\"a\tcommon\n", goodClient, 1},                            // quote not closed
      {"Att_A\t\"\"\tcommon\n", goodClient, 1},                           // empty text
      {"Att_A\t\"a\\x\"\tcommon\n", goodClient, 1},                       // unknown escape
      {"Key_A\t\"a\"\tcommon\n", goodClient, 1},                          // not Att_ or Tag_
      {"Att_A\t\"a\"\tcommon\n", "GLP_X\t{\"x\" \"y\"}\n", 1},            // array without comma
  };
  for (const auto& c : cases)
    EXPECT_EQ(GenerateKeyNames(c.mpExported, c.mpClient), c.mExpected) << c.mpExported << c.mpClient;
}

TEST_F(Generators, KeyNamesGoToTheirExportSet) {
  ASSERT_EQ(GenerateKeyNames("Att_A\t\"a\"\tcommon\nTag_B\t\"sl c\"\tmetacore\n", "GLP_X\t\"\\u001E\"\n"), 0);
  EXPECT_NE(Read("Common.cpp").find("extern QRV_EXPORT const wchar_t* const Att_A = L\"a\";"), std::string::npos);
  EXPECT_EQ(Read("Common.cpp").find("Tag_B"), std::string::npos);
  EXPECT_NE(Read("Metacore.cpp").find("extern QRV_EXPORT const wchar_t* const Tag_B = L\"sl c\";"), std::string::npos);
  EXPECT_NE(Read("Exported.h").find("extern QRV_EXPORT const wchar_t* const Tag_B;"), std::string::npos);
  EXPECT_NE(Read("Client.h").find("inline constexpr std::wstring_view GLP_X = L\"\\036\";"), std::string::npos);
}

}  // namespace
