// What `cmake --install` puts on a desktop beside the program: the menu entry, its icon and the AppStream
// metainfo that software centres read, checked by the AppStream tool itself.
#include "RovixProcess.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct Command {
    int status = -1;
    std::string output;
};

// Runs a shell command; its exit status and what it printed on both streams.
Command run(const std::string& command) {
    Command result;
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        result.output += buffer.data();
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

} // namespace

TEST(Install, TheMenuEntryItsIconAndTheMetainfoGoTogetherAndAreValid) {
    if (run("command -v appstreamcli").status != 0)
        GTEST_SKIP() << "appstreamcli is not installed (scripts/setup installs it)";
    const std::string prefix = rovix::test::makeTempDir("rovix-install");
    const Command install = run(quoted(ROVIX_CMAKE_COMMAND) + " --install " + quoted(ROVIX_BUILD_DIR) +
                                " --component desktop-integration --prefix " + quoted(prefix));
    ASSERT_EQ(install.status, 0) << install.output;

    const std::string metainfo = prefix + "/share/metainfo/com.rovix.game.metainfo.xml";
    for (const std::string& file : {prefix + "/share/applications/rovix.desktop",
                                    prefix + "/share/icons/hicolor/scalable/apps/rovix.svg", metainfo})
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    const std::string desktop = rovix::test::readFile(prefix + "/share/applications/rovix.desktop");
    EXPECT_NE(desktop.find("\nIcon=rovix\n"), std::string::npos) << "the entry names the installed icon";

    const Command valid = run("appstreamcli validate --no-net " + quoted(metainfo));
    EXPECT_EQ(valid.status, 0) << valid.output;
    // The tree check also finds the menu entry the metainfo launches.
    const Command tree = run("appstreamcli validate-tree --no-net " + quoted(prefix));
    EXPECT_EQ(tree.status, 0) << tree.output;
    if (!HasFailure())
        fs::remove_all(prefix);
}
