// ts_server as an operator starts it: the program itself, with files a person really gets wrong.
// Each run is a child of this test, ended by its pid.
#include "stand_in_fixture.h"

#include "crypto/digest.h"

#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

extern char** environ;

namespace {

const std::string server = TS_BINARY_DIR "/ts_server";

// Long enough for a loaded machine; a run that refuses at start ends at once.
constexpr auto patience = std::chrono::seconds(20);

struct ServerRun {
    const TempFolder& folder;
    pid_t pid = 0;
    std::string out() const { return readFile(folder.path + "/out"); }
    std::string err() const { return readFile(folder.path + "/err"); }

    explicit ServerRun(const TempFolder& in, std::vector<std::string> args) : folder(in)
    {
        args.insert(args.begin(), server);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, (folder.path + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&files, 2, (folder.path + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&pid, server.c_str(), &files, nullptr, argv.data(), environ) != 0)
            pid = 0;
        posix_spawn_file_actions_destroy(&files);
    }
    // Its exit status once it ends; -1 when it was still running after the test's patience and
    // had to be killed, or never started.
    int wait()
    {
        auto end = std::chrono::steady_clock::now() + patience;
        int status = 0;
        while (pid > 0 && waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                pid = 0;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        bool started = pid > 0;
        pid = 0;
        return started && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~ServerRun()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

bool writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    return static_cast<bool>(file << bytes);
}

mode_t modeOf(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

}

// A key it cannot open requests with, or a log it cannot write, is refused before anything is
// served or touched: a non-zero exit and one line that names the file.
TEST(TsServer, RefusesAKeyOrLogItCannotUse)
{
    TempFolder folder{"ts_server_run"};
    const std::string dir = folder.path + "/";
    ASSERT_TRUE(writeFile(dir + "empty.pem", ""));
    ASSERT_TRUE(writeFile(dir + "garbage.pem", "-----BEGIN PRIVATE KEY-----\nnot a key\n-----END PRIVATE KEY-----\n"));
    ASSERT_TRUE(writeFile(dir + "public.pem", publicKeyFromPrivatePem(servicePrivateKeyPem())));
    ASSERT_TRUE(writeFile(dir + "large.pem", generateRsaKeyPem(2048)));
    ASSERT_EQ(mkdir((dir + "logs").c_str(), 0755), 0);
    ASSERT_EQ(chmod((dir + "logs").c_str(), 0755), 0);
    const std::string edKey = TS_SOURCE_DIR "/server/patch_key.pem";
    struct Case {
        std::string option, file;
    };
    for (const Case& c : std::vector<Case>{{"--key", dir + "empty.pem"},
                                           {"--key", dir + "garbage.pem"},
                                           {"--key", edKey},
                                           {"--key", dir + "public.pem"},
                                           {"--key", dir + "large.pem"},
                                           {"--key", dir + "missing.pem"},
                                           {"--key", dir + "logs"},
                                           {"--log", dir + "logs"}}) {
        ServerRun run(folder, {"--db", dir + "s.db", "--port", "0", c.option, c.file});
        EXPECT_GT(run.wait(), 0) << c.file;
        std::string err = run.err();
        EXPECT_NE(err.find(c.file), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(run.out(), "") << c.file;
        EXPECT_NE(std::remove((dir + "s.db").c_str()), 0) << c.file << ": the database was made";
    }
    EXPECT_EQ(modeOf(dir + "logs"), 0755u);
}

// A database whose header reads but whose pages do not: the service starts, and each statement
// that fails says the database's own words on stderr and in the request log.
TEST(TsServer, ADamagedDatabaseIsReportedWhereTheOperatorLooks)
{
    TempFolder folder{"ts_server_run"};
    const std::string db = folder.path + "/s.db", log = folder.path + "/requests.log";
    {
        Store store;
        std::string error;
        ASSERT_TRUE(openStore(store, db, &error)) << error;
        closeStore(store);
    }
    // The users table and its name index, overwritten past the header and the schema's page.
    {
        sqlite3* open = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &open), SQLITE_OK);
        sqlite3_stmt* pages = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(open, "SELECT rootpage FROM sqlite_master WHERE tbl_name = 'users' AND rootpage > 1",
                                     -1, &pages, nullptr),
                  SQLITE_OK);
        std::vector<long> roots;
        while (sqlite3_step(pages) == SQLITE_ROW)
            roots.push_back(sqlite3_column_int(pages, 0));
        sqlite3_finalize(pages);
        sqlite3_close(open);
        ASSERT_EQ(roots.size(), 2u);
        const std::string bytes = readFile(db);
        ASSERT_GT(bytes.size(), 100u);
        const long pageSize = static_cast<unsigned char>(bytes[16]) << 8 | static_cast<unsigned char>(bytes[17]);
        std::fstream file(db, std::ios::binary | std::ios::in | std::ios::out);
        for (long root : roots) {
            file.seekp((root - 1) * pageSize);
            file << std::string(pageSize, '\xff');
        }
        ASSERT_TRUE(file.flush());
    }
    {
        ServerRun run(folder, {"--db", db, "--port", "0", "--port-file", folder.path + "/port", "--log", log});
        auto end = std::chrono::steady_clock::now() + patience;
        while (readFile(folder.path + "/port").empty() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        httplib::Client client("127.0.0.1", std::atoi(readFile(folder.path + "/port").c_str()));
        auto ask = [&](const std::string& text) {
            auto reply = client.Get("/secure.php?data=" + sealedData(text));
            return reply ? reply->body : "no answer";
        };
        EXPECT_EQ(ask("reg.php?beta=1&username=quill&passwordHash=" + hashString("hunter22") +
                      "&password=hunter22&email=q@x.org"),
                  "error");
        EXPECT_EQ(ask("login.php?username=quill&password=hunter22&gameversion=Version%200.1.0"), "fail");
        kill(run.pid, SIGTERM);
        EXPECT_EQ(run.wait(), 0);
        EXPECT_NE(run.err().find("ts_server: database error: database disk image is malformed\n"), std::string::npos)
            << run.err();
    }
    std::string requests = readFile(log);
    EXPECT_NE(requests.find("\ndatabase error: database disk image is malformed\n"), std::string::npos) << requests;
}
