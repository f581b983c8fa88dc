#pragma once

// A private PostgreSQL for the tests: initdb into a temporary folder, served by pg_ctl on a Unix socket in
// that folder only (no TCP port), and stopped and removed when the test program ends. PostgreSQL refuses to
// run as root, so under root (as in CI) its programs run as the postgres user. Where PostgreSQL is not
// installed, shared() answers nothing and unavailableReason() says why.

#include "TestPaths.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace rovix::server::test {

class PostgresCluster {
public:
    // The program's cluster, started on first use; nullptr when it cannot be had.
    static PostgresCluster* shared() {
        static std::unique_ptr<PostgresCluster> cluster = start();
        return cluster.get();
    }
    static std::string& unavailableReason() {
        static std::string reason;
        return reason;
    }

    ~PostgresCluster() {
        pgCtl("stop -m fast");
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }

    // A new, empty database, as the URI a server takes.
    std::string createDatabase() {
        const std::string name = "rovix_test_" + std::to_string(++_databases);
        if (!psql("postgres", "CREATE DATABASE " + name))
            return "";
        return uri(name);
    }
    std::string uri(const std::string& database) const {
        return "postgresql:///" + database + "?host=" + _folder.string() + "&user=rovix";
    }
    // Runs one SQL statement (our own, in the tests) through psql; true when it succeeded.
    bool psql(const std::string& database, const std::string& sql) const {
        return run("psql -X -q -v ON_ERROR_STOP=1 -d '" + uri(database) + "' -c \"" + sql + "\"");
    }

    // Stops the way a crash would: no checkpoint, the log replayed at the next start.
    bool stopImmediately() { return pgCtl("stop -m immediate"); }
    bool restart() { return pgCtl(startCommand()); }

    const std::filesystem::path& dataFolder() const { return _data; }

private:
    static std::unique_ptr<PostgresCluster> start() {
        std::unique_ptr<PostgresCluster> cluster(new PostgresCluster);
        if (!cluster->prepare())
            return nullptr;
        return cluster;
    }

    bool prepare() {
        namespace fs = std::filesystem;
        std::error_code error;
        for (const auto& version : fs::directory_iterator("/usr/lib/postgresql", error)) {
            if (fs::exists(version.path() / "bin" / "pg_ctl") && version.path() / "bin" > _bin)
                _bin = version.path() / "bin";
        }
        if (_bin.empty())
            return unavailable("PostgreSQL is not installed (scripts/setup installs it)");
        if (geteuid() == 0) {
            const passwd* user = getpwnam("postgres");
            if (!user)
                return unavailable("running as root, and there is no postgres user to run PostgreSQL as");
            _asUser = "runuser -u postgres -- ";
            _uid = user->pw_uid;
        }
        try {
            _folder = rovix::test::makeTempDir("rovix-pg");
        } catch (const std::exception& failure) {
            return unavailable(failure.what());
        }
        if (_asUser.size() && chown(_folder.c_str(), _uid, static_cast<gid_t>(-1)) != 0)
            return unavailable("cannot hand the temporary folder to the postgres user");
        _data = _folder / "data";
        // No syncs while the cluster is made: it is thrown away if the machine stops meanwhile.
        if (!runAsOwner(_bin / "initdb", "-D " + _data.string() + " -U rovix -A trust -E UTF8 --locale=C -N"))
            return unavailable("initdb failed, see " + (_folder / "tool.log").string());
        if (!pgCtl(startCommand()))
            return unavailable("the server did not start, see " + (_folder / "server.log").string());
        _started = true;
        return true;
    }

    std::string startCommand() const {
        return "start -w -l " + (_folder / "server.log").string() + " -o \"-k " + _folder.string() +
               " -c listen_addresses='' -c shared_buffers=32MB -c max_connections=150\"";
    }

    bool unavailable(const std::string& reason) {
        unavailableReason() = "no private PostgreSQL: " + reason;
        return false;
    }

    bool pgCtl(const std::string& arguments) {
        if (arguments.rfind("stop", 0) == 0 && !_started)
            return true;
        return runAsOwner(_bin / "pg_ctl", "-D " + _data.string() + " " + arguments);
    }

    bool runAsOwner(const std::filesystem::path& program, const std::string& arguments) const {
        return run(_asUser + program.string() + " " + arguments);
    }

    bool run(const std::string& command) const {
        const std::string logged = command + " >>" + (_folder / "tool.log").string() + " 2>&1";
        return std::system(logged.c_str()) == 0;
    }

    std::filesystem::path _bin;
    std::filesystem::path _folder;
    std::filesystem::path _data;
    std::string _asUser;
    uid_t _uid = 0;
    bool _started = false;
    int _databases = 0;
};

} // namespace rovix::server::test
