/*
 * Builds a small resource folder on disk, points the file utilities at it and checks path lookup,
 * reading and failure logging. The utilities are a singleton that keeps the resource root, so each
 * test sets it anew and destroys the instance afterwards. An empty result stands for failure
 * throughout, which is why the log is checked alongside it.
 */
#include "engine/FileUtils.h"

#include "TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using engine::FileUtils;

namespace fs = std::filesystem;

namespace {

class FileUtilsTest : public testing::Test {
protected:
    void SetUp() override {
        _root = rovix::test::makeTempDir("rovix-fileutils");
        // Also makes the root if needed; the files below can only be written once their folder
        // exists.
        fs::create_directories(fs::path(_root) / "Textures");
        // The explicit length is needed because the text begins with a zero byte, which would
        // otherwise end it at once.
        write("Textures/a.bin", std::string("\0\x01\xff", 3));
        write("notes.txt", "line one\nline two\n");
        write("empty.txt", "");
        write("sheet.plist", "<plist><dict><key>frames</key><dict/></dict></plist>");
        write("broken.plist", "<plist><dict>");
        files()->setResourceRoot(_root);
    }
    void TearDown() override {
        FileUtils::destroyInstance();
        fs::remove_all(_root);
    }
    void write(const std::string& name, const std::string& contents) {
        std::ofstream(fs::path(_root) / name, std::ios::binary) << contents;
    }
    static FileUtils* files() { return FileUtils::getInstance(); }

    std::string _root;
};

} // namespace

TEST_F(FileUtilsTest, ResolvesNamesUnderTheRootAndAbsolutePaths) {
    const std::string absolute = _root + "/notes.txt";
    // An empty expected path means the lookup must fail; the loop derives the expected existence
    // from it, so both functions are held to the same answer.
    const struct {
        const char* name;
        std::string input;
        std::string expected;
    } cases[] = {
        {"relative", "notes.txt", absolute},
        {"in a folder", "Textures/a.bin", _root + "/Textures/a.bin"},
        {"dot segments are normalised", "Textures/../notes.txt", absolute},
        {"absolute passes through", absolute, absolute},
        {"missing", "nothing.png", ""},
        {"missing absolute", _root + "/nothing.png", ""},
        {"a directory is not a file", "Textures", ""},
        {"empty name", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files()->fullPathForFilename(c.input), c.expected);
        EXPECT_EQ(files()->isFileExist(c.input), !c.expected.empty());
    }
}

TEST_F(FileUtilsTest, RootIsMadeAbsoluteWithoutTrailingSlash) {
    // The trailing slash must go, or joined paths would contain a double one.
    files()->setResourceRoot(_root + "/Textures/");
    EXPECT_EQ(files()->getResourceRoot(), _root + "/Textures");
    EXPECT_EQ(files()->fullPathForFilename("a.bin"), _root + "/Textures/a.bin");
}

TEST_F(FileUtilsTest, ReadsWholeFiles) {
    // Zero and 0xff come back as 0 and 255, so reading neither stops at a zero byte nor alters
    // high values.
    EXPECT_EQ(files()->getDataFromFile("Textures/a.bin"), (std::vector<uint8_t>{0, 1, 255}));
    EXPECT_EQ(files()->getStringFromFile("notes.txt"), "line one\nline two\n");
    EXPECT_EQ(files()->getStringFromFile("empty.txt"), "");
    // The value under "frames" is itself an empty dictionary, so the key's presence is what is
    // checked.
    EXPECT_TRUE(files()->getValueMapFromFile("sheet.plist").count("frames"));
}

TEST_F(FileUtilsTest, MissingOrBrokenFilesGiveEmptyResultsAndOneLogLine) {
    const struct {
        const char* name;
        // Wrapped in a function so the read happens inside the loop, after stderr capture has
        // begun.
        std::function<bool()> readIsEmpty;
        const char* logged;
    } cases[] = {
        {"bytes", [] { return files()->getDataFromFile("gone.bin").empty(); }, "gone.bin"},
        {"text", [] { return files()->getStringFromFile("gone.txt").empty(); }, "gone.txt"},
        {"property list", [] { return files()->getValueMapFromFile("gone.plist").empty(); }, "gone.plist"},
        {"malformed property list", [] { return files()->getValueMapFromFile("broken.plist").empty(); },
         "broken.plist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(c.readIsEmpty());
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // Each log line ends in a newline, so one newline means one message.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
}

TEST(FileUtilsPaths, DirectoryOf) {
    // The slash is kept so that a file name can be appended directly; a bare name gives an empty
    // string, which appends just as well.
    EXPECT_EQ(FileUtils::directoryOf("/a/b/c.plist"), "/a/b/");
    EXPECT_EQ(FileUtils::directoryOf("c.plist"), "");
    EXPECT_EQ(FileUtils::directoryOf("Textures/image_00.plist"), "Textures/");
}
