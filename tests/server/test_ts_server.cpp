// ts_server as an operator starts it: the program itself, with files a person really gets wrong.
// Each run is a child of this test, ended by its pid.
#include "stand_in_fixture.h"

#include "crypto/digest.h"
#include "../wait_for_child.h"

#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Long enough for a loaded machine; a run that refuses at start ends at once.
constexpr auto patience = std::chrono::seconds(20);

// ts_server run with args, its stdout and stderr in the folder's "out" and "err"; its pid.
pid_t startServer(const std::string& folder, std::vector<std::string> args)
{
    args.insert(args.begin(), TS_BINARY_DIR "/ts_server");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, (folder + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, (folder + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0)
        pid = 0;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

// Its exit code once it ends, and the bytes it read (/proc's count, taken before it is reaped);
// -1 when it is no child, or still ran after the test's patience and was killed.
int exitStatus(pid_t pid, long long* bytesRead = nullptr)
{
    return waitForChild(pid, patience, [&] {
               if (!bytesRead)
                   return;
               std::istringstream io(readFile("/proc/" + std::to_string(pid) + "/io"));
               std::string name;
               while (io >> name && name != "rchar:")
                   io >> name;
               io >> *bytesRead;
           }).exitCode();
}

}

// A key, log or patch it cannot use is refused before anything is served or touched: a non-zero
// exit and one line that names the file (and why, for one that is no regular file or far too
// large), having read no more of it than that takes. A version is named escaped.
TEST(TsServer, RefusesAKeyLogOrPatchItCannotUse)
{
    TempFolder folder{"ts_server_run"};
    const std::string dir = folder.path + "/";
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"empty.pem", ""},
        {"garbage.pem", "-----BEGIN PRIVATE KEY-----\nnot a key\n-----END PRIVATE KEY-----\n"},
        {"public.pem", publicKeyFromPrivatePem(servicePrivateKeyPem())},
        {"large.pem", generateRsaKeyPem(2048)},
        {"sparse", ""}};
    for (const auto& [name, text] : keys)
        ASSERT_TRUE(std::ofstream(dir + name) << text) << name;
    ASSERT_EQ(mkdir((dir + "logs").c_str(), 0755), 0);
    ASSERT_EQ(chmod((dir + "logs").c_str(), 0755), 0);
    const std::string fifo = dir + "fifo", sparse = dir + "sparse", zero = "/dev/zero", game = TS_BINARY_DIR "/ts_server";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(truncate(sparse.c_str(), off_t(1) << 30), 0);   // costs no disk
    const std::string notAFile = "not a regular file", tooLarge = "File too large";
    struct Run {
        std::vector<std::string> args;
        std::string named, why;
    };
    auto serve = [&](const std::string& option, const std::string& file, const std::string& why = "") {
        return Run{{"--db", dir + "s.db", "--port", "0", option, file}, file, why};
    };
    auto offer = [&](const std::vector<std::string>& args, const std::string& named, const std::string& why) {
        Run run{{"offer-patch", "--db", dir + "s.db"}, named, why};
        run.args.insert(run.args.end(), args.begin(), args.end());
        return run;
    };
    // No device as the log: a service that took one would make it its owner's only.
    for (const Run& run : std::vector<Run>{
             serve("--key", dir + "empty.pem"), serve("--key", dir + "garbage.pem"),
             serve("--key", TS_SOURCE_DIR "/server/patch_key.pem"), serve("--key", dir + "public.pem"),
             serve("--key", dir + "large.pem"), serve("--key", dir + "missing.pem"), serve("--key", dir + "logs"),
             serve("--log", dir + "logs"), serve("--key", fifo, notAFile), serve("--key", zero, notAFile),
             serve("--key", sparse, tooLarge), serve("--log", fifo, notAFile),
             offer({"update", "0.2", fifo}, fifo, notAFile), offer({"update", "0.2", zero}, zero, notAFile),
             offer({"update", "0.2", sparse}, sparse, tooLarge),
             offer({"--key", fifo, "update", "0.2", game}, fifo, notAFile),
             offer({"--key", zero, "update", "0.2", game}, zero, notAFile),
             offer({"update", "1\n2", game}, "\"1\\x0a2\" is no version", ""),
             offer({"update", "0.2\x1b[2J", game}, "\"0.2\\x1b[2J\" is no version", "")}) {
        const std::string what = run.named;
        long long bytesRead = -1;
        const pid_t pid = startServer(folder.path, run.args);
        ASSERT_GT(pid, 0) << what;
        EXPECT_GT(exitStatus(pid, &bytesRead), 0) << what;
        EXPECT_GE(bytesRead, 0) << what;
        EXPECT_LT(bytesRead, 16 << 20) << what;   // the sparse file's limit is 1 MiB or 256 MiB
        std::string err = readFile(dir + "err");
        EXPECT_NE(err.find(run.named), std::string::npos) << err;
        EXPECT_NE(err.find(run.why), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.find('\x1b'), std::string::npos) << what;
        EXPECT_EQ(readFile(dir + "out"), "") << what;
        EXPECT_NE(std::remove((dir + "s.db").c_str()), 0) << what << ": the database was made";
    }
    struct stat info {};
    ASSERT_EQ(stat((dir + "logs").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
}

// A database whose header reads but whose pages do not: the service starts, and each statement
// that fails says the database's own words on stderr and in the request log.
TEST(TsServer, ADamagedDatabaseIsReportedWhereTheOperatorLooks)
{
    TempFolder folder{"ts_server_run"};
    const std::string db = folder.path + "/s.db", log = folder.path + "/requests.log";
    std::vector<long> roots;
    {
        Store store;
        std::string error;
        ASSERT_TRUE(openStore(store, db, &error)) << error;
        {
            Statement s(store, "SELECT rootpage FROM sqlite_master WHERE tbl_name = 'users' AND rootpage > 1");
            while (s.step())
                roots.push_back(static_cast<long>(s.integer(0)));
        }
        closeStore(store);
    }
    // The users table and its name index, overwritten; the header and the schema's page are kept.
    ASSERT_EQ(roots.size(), 2u);
    const std::string bytes = readFile(db);
    ASSERT_GT(bytes.size(), 100u);
    const long pageSize = static_cast<unsigned char>(bytes[16]) << 8 | static_cast<unsigned char>(bytes[17]);
    {
        std::fstream file(db, std::ios::binary | std::ios::in | std::ios::out);
        for (long root : roots)
            file.seekp((root - 1) * pageSize) << std::string(static_cast<std::size_t>(pageSize), '\xff');
        ASSERT_TRUE(file.flush());
    }
    const std::string portFile = folder.path + "/port";
    pid_t pid = startServer(folder.path, {"--db", db, "--port", "0", "--port-file", portFile, "--log", log});
    ASSERT_GT(pid, 0);
    auto end = std::chrono::steady_clock::now() + patience;
    while (readFile(portFile).empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    httplib::Client client("127.0.0.1", std::atoi(readFile(portFile).c_str()));
    auto ask = [&](const std::string& text) {
        auto reply = client.Get("/secure.php?data=" + sealedData(text));
        return reply ? reply->body : "no answer";
    };
    EXPECT_EQ(ask("reg.php?beta=1&username=quill&passwordHash=" + hashString("hunter22") +
                  "&password=hunter22&email=q@x.org"),
              "error");
    EXPECT_EQ(ask("login.php?username=quill&password=hunter22&gameversion=Version%200.1.0"), "fail");
    kill(pid, SIGTERM);
    EXPECT_EQ(exitStatus(pid), 0);
    const std::string said = "database error: database disk image is malformed\n";
    EXPECT_NE(readFile(folder.path + "/err").find("ts_server: " + said), std::string::npos)
        << readFile(folder.path + "/err");
    EXPECT_NE(readFile(log).find("\n" + said), std::string::npos) << readFile(log);
}
