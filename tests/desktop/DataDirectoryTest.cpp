/*
 * The default path is worked out from a lookup function passed in, so those cases never touch the
 * process environment. Creating the folder is tested on the real file system, below a temporary
 * directory that is removed at the end.
 */
#include "DataDirectory.h"

#include "TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>

using rovix::desktop::DataDirectory;
namespace fs = std::filesystem;

TEST(DataDirectory, FollowsTheXdgRule) {
    const struct {
        const char* name;
        // A variable absent from the map and one set to an empty string are different inputs. Both
        // must lead to the folder below HOME, as must a relative XDG_DATA_HOME.
        std::map<std::string, std::string> environment;
        const char* path;
    } cases[] = {
        {"XDG_DATA_HOME set", {{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/p"}}, "/data/rovix"},
        {"XDG_DATA_HOME empty", {{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}}, "/home/p/.local/share/rovix"},
        {"XDG_DATA_HOME relative",
         {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/p"}},
         "/home/p/.local/share/rovix"},
        {"only HOME", {{"HOME", "/home/p"}}, "/home/p/.local/share/rovix"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stands in for the C getenv, with null for an unset variable. The returned pointers stay
        // valid because the table outlives the call.
        const auto getenv = [&c](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(DataDirectory::defaultPath(getenv), c.path);
    }
}

TEST(DataDirectory, EnsureMakesMissingFoldersPrivate) {
    const std::string root = rovix::test::makeTempDir("rovix-datadir");
    const std::string path = root + "/share/rovix";
    std::string error;
    ASSERT_TRUE(DataDirectory::ensure(path, error)) << error;
    // Both levels were missing, so the parent made on the way must be as private as the last
    // folder.
    for (const std::string& made : {root + "/share", path}) {
        struct stat info {};
        ASSERT_EQ(stat(made.c_str(), &info), 0);
        // The mask drops the file type bits that stat puts in the same field.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
    EXPECT_TRUE(DataDirectory::ensure(path, error)) << "an existing directory is fine";

    // The temporary stream closes at the end of this statement, so the file exists before ensure
    // meets it.
    std::ofstream(root + "/file") << "x";
    EXPECT_FALSE(DataDirectory::ensure(root + "/file", error));
    EXPECT_NE(error.find("not a directory"), std::string::npos) << error;
    EXPECT_FALSE(DataDirectory::ensure(root + "/file/below", error));
    EXPECT_FALSE(DataDirectory::ensure("", error));
    fs::remove_all(root);
}
