/*
 * Writes files into a fresh temporary folder per test and checks both the target and the folder
 * listing around it. The listing is what exposes temporary files that a finished or failed write
 * should not leave. Failing writes are run with stderr captured, so that their log line can be
 * checked too.
 */
#include "engine/AtomicFile.h"

#include "TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::MissingFolder;
using engine::writeFileAtomically;

// Reads in binary mode so the bytes arrive unchanged. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Directory iteration has no defined order, so the names are sorted to compare with a fixed list.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class AtomicFileTest : public testing::Test {
protected:
    void SetUp() override { _dir = rovix::test::makeTempDir("rovix-atomic"); }
    void TearDown() override { fs::remove_all(_dir); }

    std::string _dir;
};

TEST_F(AtomicFileTest, ReplacesTheContentsWithTheGivenPermissions) {
    const std::string path = _dir + "/state.json";
    ASSERT_TRUE(writeFileAtomically(path, "old", 0644, MissingFolder::Fail));
    // The first write used 0644, so finding 0600 afterwards shows that the mode comes from this
    // call and not from the replaced file.
    ASSERT_TRUE(writeFileAtomically(path, "new", 0600, MissingFolder::Fail));
    EXPECT_EQ(readFile(path), "new");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(namesIn(_dir), std::vector<std::string>{"state.json"}) << "no temporary file stays behind";
}

TEST_F(AtomicFileTest, AMissingFolderIsMadeOnlyWhenAsked) {
    const std::string path = _dir + "/a/b/state.json";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(writeFileAtomically(path, "text", 0600, MissingFolder::Fail));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(path + ": cannot write"), std::string::npos) << log;
    // Checking the topmost missing folder shows that not even part of the path was made.
    EXPECT_FALSE(fs::exists(_dir + "/a"));

    EXPECT_TRUE(writeFileAtomically(path, "text", 0600, MissingFolder::Make));
    EXPECT_EQ(readFile(path), "text");
}

TEST_F(AtomicFileTest, AFileThatCannotBeReplacedKeepsItsOldContents) {
    // A folder in the file's place: the rename over it fails after the temporary file was written.
    const std::string path = _dir + "/state.json";
    fs::create_directory(path);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(writeFileAtomically(path, "new", 0600, MissingFolder::Make));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(path + ": cannot write"), std::string::npos) << log;
    // The second search starts one character after the first match, so npos means the prefix does
    // not occur again. The check above already ensures that something was logged.
    EXPECT_EQ(log.find("rovix: ", log.find("rovix: ") + 1), std::string::npos) << "one log line: " << log;
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(namesIn(_dir), std::vector<std::string>{"state.json"}) << "the temporary file is removed";
}

TEST_F(AtomicFileTest, LeftoversOfACrashAreRemovedAndNothingElse) {
    // Two leftovers of state.json, among neighbours that a loose match would also hit: another
    // file's leftover and a name that merely starts with state.json.
    for (const char* name : {"state.json", "state.json.tmp-a1b2c3", "state.json.tmp-zzzzzz",
                             "other.json.tmp-a1b2c3", "state.jsonx"})
        std::ofstream(_dir + "/" + name) << "x";
    engine::removeAtomicLeftovers(_dir + "/state.json");
    EXPECT_EQ(namesIn(_dir),
              (std::vector<std::string>{"other.json.tmp-a1b2c3", "state.json", "state.jsonx"}));
}

} // namespace
