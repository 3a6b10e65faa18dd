// crash_log_runs_test.cpp -- the crash log across whole runs of the game (kuvaro-sim): lines of
// several runs stay in order, and a folder the game may not write to loses its lines quietly while
// the game plays on. Root may write anywhere, so as root the game runs as the user nobody.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const std::string SIM = KUVARO_BIN_DIR "/kuvaro-sim";
const std::string DATA = KUVARO_BIN_DIR "/data";
// The time prefix of a crash log line.
const std::string TIME = R"(\[([01][0-9]|2[0-3]):[0-5][0-9]\] )";
constexpr uid_t NOBODY = 65534;

std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A scratch folder under the build tree, emptied first; a read-only leftover of an earlier run is
// made writable again so it can go.
fs::path scratch()
{
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::path(KUVARO_BIN_DIR) / "test-scratch" / (std::string("CrashLogRuns.") + info->name());
    std::error_code ignored;
    if (fs::exists(dir)) {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (const auto& entry : fs::recursive_directory_iterator(dir, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Takes write permission away from a folder tree, for everyone.
void make_read_only(const fs::path& dir)
{
    const auto no_write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        fs::permissions(entry.path(), no_write, fs::perm_options::remove);
    fs::permissions(dir, no_write, fs::perm_options::remove);
}

struct RunResult {
    int status = -1;  // exit status, -1 when a signal or the time limit ended it
    std::string out;  // stdout and stderr together
};

// Runs argv in folder, as the user nobody when we are root; its output goes to out_file, which
// lies in a folder the child need not write to (it is opened before the user changes).
RunResult run_in(const fs::path& folder, std::vector<std::string> argv, const fs::path& out_file, bool unprivileged)
{
    if (unprivileged && getuid() == 0)
        argv.insert(argv.begin(), {"setpriv", "--reuid=" + std::to_string(NOBODY),
                                   "--regid=" + std::to_string(NOBODY), "--clear-groups", "--"});
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || chdir(folder.c_str()) != 0)
            _exit(126);
        dup2(out, 1);
        dup2(out, 2);
        execvp(args[0], args.data());
        _exit(127);
    }
    RunResult run;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            run.out = "killed after 60 s\n";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    run.out += read_text(out_file);
    return run;
}

// Why this machine cannot show a folder the game may not write to, or "" when it can: the probe
// tries, as the user the game will run as, to create a file in a read-only folder.
std::string read_only_unavailable(const fs::path& root)
{
    const fs::path probe_dir = root / "probe";
    fs::create_directories(probe_dir);
    make_read_only(probe_dir);
    RunResult probe = run_in(probe_dir, {"sh", "-c", "echo > written"}, root / "probe.out", true);
    if (fs::exists(probe_dir / "written"))
        return "this user can write into a read-only folder (root without setpriv?)";
    if (probe.out.find("ermission denied") == std::string::npos &&
        probe.out.find("Read-only") == std::string::npos)
        return "could not run a program as the user nobody: " + probe.out;
    return "";
}

TEST(CrashLogRuns, lines_of_several_runs_stay_in_order_and_a_read_only_log_keeps_them)
{
    const fs::path dir = scratch();
    const fs::path game = dir / "game";
    fs::create_directories(game);
    RunResult first = run_in(game, {SIM, "--fail-init", "first run: no video 50%"}, dir / "1.out", false);
    RunResult second = run_in(game, {SIM, "--fail-init", "second run: still no video"}, dir / "2.out", false);
    EXPECT_EQ(first.status, 255) << first.out;
    EXPECT_EQ(second.status, 255) << second.out;
    const std::string two_lines = read_text(game / "crashlog.txt");
    EXPECT_TRUE(std::regex_match(two_lines, std::regex(TIME + "first run: no video 50%\n" + TIME +
                                                       "second run: still no video\n")))
        << two_lines;

    // The folder and the log turn read-only: a third failing run ends as before, without a crash,
    // and the old lines stay as they were.
    const std::string why = read_only_unavailable(dir);
    if (!why.empty())
        GTEST_SKIP() << why;
    make_read_only(game);
    RunResult third = run_in(game, {SIM, "--fail-init", "third run"}, dir / "3.out", true);
    EXPECT_EQ(third.status, 255) << third.out;
    EXPECT_EQ(read_text(game / "crashlog.txt"), two_lines);
}

TEST(CrashLogRuns, the_game_plays_on_in_a_read_only_data_folder)
{
    const fs::path dir = scratch();
    const std::string why = read_only_unavailable(dir);
    if (!why.empty())
        GTEST_SKIP() << why;
    const fs::path game = dir / "data";
    fs::copy(DATA, game, fs::copy_options::recursive);
    fs::remove(game / "crashlog.txt");
    // Where the run may write its trace: open to everyone.
    const fs::path out = dir / "out";
    fs::create_directories(out);
    fs::permissions(out, fs::perms::all);
    {
        std::ofstream script(dir / "script.txt");
        script << "ms=100 down space\nms=300 down 2\nframe=10 down d\nframe=90 up d\n"
                  "frame=120 down escape\nms=60000 down 4\n";
    }
    make_read_only(game);
    // Without a sound device the game has a line to log at once; it cannot, and goes on silently.
    // The paths are relative to the game's folder: the user nobody may not pass through the folders
    // above the build (a home of mode 700, as Debian now makes them).
    RunResult run = run_in(game, {SIM, "--no-sound", "--script", "../script.txt", "--trace", "../out/trace.jsonl"},
                           dir / "run.out", true);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_FALSE(fs::exists(game / "crashlog.txt"));
    const std::string trace = read_text(out / "trace.jsonl");
    EXPECT_NE(trace.find("\"frame\": 120,"), std::string::npos) << "the round did not run to frame 120";
    EXPECT_NE(trace.find("\"round_end\": 16"), std::string::npos) << "Escape did not end the round";
}

}  // namespace
