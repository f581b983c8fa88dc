/*
 * Tests how the desktop host's small JSON state lives on disk: made on the first load, saved and
 * reloaded, and replaced when its content cannot be used. The tests share one file name inside a
 * temporary folder that is deleted afterwards. Reloads go through a second HostStateFile object,
 * so the values compared come from the file and not from the first object's memory.
 */
#include "HostStateFile.h"

#include "RovixProcess.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

using rovix::desktop::HostState;
using rovix::desktop::HostStateFile;
namespace fs = std::filesystem;

class HostStateFileTest : public ::testing::Test {
protected:
    void SetUp() override { _dir = rovix::test::makeTempDir("rovix-hostfile"); }
    void TearDown() override { fs::remove_all(_dir); }
    std::string path() const { return _dir + "/host.json"; }
    void write(const std::string& text) const { std::ofstream(path()) << text; }

    std::string _dir;
};

TEST_F(HostStateFileTest, AFirstRunMakesADeviceIdAndKeepsItPrivate) {
    HostStateFile file(path());
    const HostState state = file.load();
    EXPECT_EQ(state.deviceId.size(), 32u);
    EXPECT_EQ(state.deviceId.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_FALSE(state.lastLogin);

    struct stat info {};
    // st_mode also holds the file type, so the mask leaves just the permission bits: 0600 lets the
    // owner read and write and gives nobody else access.
    ASSERT_EQ(stat(path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(HostStateFile(path()).load().deviceId, state.deviceId) << "the id lasts from run to run";
    EXPECT_NE(HostStateFile::makeDeviceId(), state.deviceId);
}

TEST_F(HostStateFileTest, SavedStateReadsBack) {
    HostStateFile file(path());
    HostState state = file.load();
    state.lastLogin = true;
    ASSERT_TRUE(file.save(state));
    const HostState again = HostStateFile(path()).load();
    EXPECT_EQ(again.deviceId, state.deviceId);
    EXPECT_TRUE(again.lastLogin);
}

TEST_F(HostStateFileTest, AnUnusableFileIsSetAsideAndReplaced) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"torn", "{\"deviceId\": \"0123456789abcdef01"},
        {"not an object", "[1, 2]"},
        {"id too short", "{\"deviceId\": \"short\", \"lastLogin\": true}"},
        {"id with a space", "{\"deviceId\": \"0123456789 abcdef0123\", \"lastLogin\": true}"},
        {"flag not a bool", "{\"deviceId\": \"0123456789abcdef0123\", \"lastLogin\": 1}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.text);
        const HostState state = HostStateFile(path()).load();
        EXPECT_TRUE(HostStateFile::isDeviceId(state.deviceId));
        EXPECT_FALSE(state.lastLogin);
        // The cases share one path, so each load has to replace the .broken copy of the case
        // before, or this would read the earlier text.
        EXPECT_EQ(rovix::test::readFile(path() + ".broken"), c.text);
        const auto stored = nlohmann::json::parse(rovix::test::readFile(path()));
        EXPECT_EQ(stored["deviceId"], state.deviceId);
    }
}
