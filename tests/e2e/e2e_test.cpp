// e2e_test.cpp -- the real kuvaro binary on a real X server (Xvfb, 320x240) driven by real key
// events (xdotool): each stage waits, within a fixed time, for the screen it must show and checks
// the screenshot against pictures drawn from the same data folder by kuvaro-data render.
//
// Environment knobs, for scripts/check-package and for a look at a failure:
//   KUVARO_E2E_GAME  a program that starts the game in a data folder of its own (the installed
//                    launcher); by default the built binary runs in a fresh copy of build/data
//   KUVARO_E2E_SHOTS where the screenshots go (default: shots/ next to this test program)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The play area inside the 320x240 screen, which Xvfb's 320x240 root window shows 1:1.
constexpr int PLAY_X = 32, PLAY_Y = 24, PLAY_W = 256, PLAY_H = 192;
constexpr int SCREEN_W = 320, SCREEN_H = 240;
// SDL widens the game's 16-bit pixels to the X server's 24 bits in its own way, kuvaro-data render
// in another; a few steps per channel cover the difference.
constexpr int PIXEL_TOLERANCE = 10;
// The one colour every text is drawn in.
constexpr int FONT_R = 255, FONT_G = 235, FONT_B = 101;

using Clock = std::chrono::steady_clock;

void pause_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// ---- processes -----------------------------------------------------------------------------------

// Starts a program in its own process group (so a pipeline can be ended as a whole), in dir when
// given, with stdout and stderr going to log_path when given and keep_fd left open.
pid_t spawn(const std::vector<std::string>& argv, const std::string& dir = "",
            const std::string& log_path = "", int keep_fd = -1)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    setpgid(0, 0);
    // As a terminal starts a program, whatever this test program was started with: a shell's
    // background job ignores SIGINT, and the game keeps an ignored signal ignored.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    if (!dir.empty() && chdir(dir.c_str()) != 0)
        _exit(126);
    int out = open(log_path.empty() ? "/dev/null" : log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
    }
    int in = open("/dev/null", O_RDONLY);
    if (in >= 0)
        dup2(in, 0);
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keep_fd)
            close(fd);
    execvp(args[0], args.data());
    _exit(127);
}

// Waits up to timeout_ms for the process to end; returns its wait status, or -1 when it is still
// running (it is then left alone).
int wait_up_to(pid_t pid, int timeout_ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return status;
        if (r < 0)
            return -1;
        if (Clock::now() >= end)
            return -1;
        pause_ms(20);
    }
}

void kill_group(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(-pid, SIGTERM);
    if (wait_up_to(pid, 2000) == -1) {
        kill(-pid, SIGKILL);
        wait_up_to(pid, 2000);
    }
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a helper program to its end within timeout_ms; true when it exits with status 0. Its
// output lands in *output when asked for.
bool run(const std::vector<std::string>& argv, int timeout_ms = 10000, std::string* output = nullptr)
{
    std::string log = (fs::temp_directory_path() / ("kuvaro-e2e-run-" + std::to_string(getpid()))).string();
    std::remove(log.c_str());
    pid_t pid = spawn(argv, "", log);
    int status = wait_up_to(pid, timeout_ms);
    if (status == -1)
        kill_group(pid);
    if (output)
        *output = read_file(log);
    std::remove(log.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool on_path(const char* program)
{
    return run({"sh", "-c", std::string("command -v ") + program}, 5000);
}

// ---- pictures ------------------------------------------------------------------------------------

struct Rgb {
    int r, g, b;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    Rgb at(int x, int y) const
    {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

bool picture_read(const std::string& path, Picture* out)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    out->rgb.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

bool near(Rgb a, Rgb b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

Rgb halved(Rgb c)
{
    return {c.r / 2, c.g / 2, c.b / 2};
}

bool is_font(Rgb c)
{
    return near(c, {FONT_R, FONT_G, FONT_B}, PIXEL_TOLERANCE);
}

// A rectangle in play-area coordinates, both corners inclusive.
struct Area {
    int x0, y0, x1, y1;
    bool holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

constexpr Area PLAY_AREA{0, 0, PLAY_W - 1, PLAY_H - 1};
constexpr Area MENU_TEXT{70, 100, 255, 165};
constexpr Area SCORE_1{10, 15, 40, 22};
constexpr Area SCORE_2{210, 15, 240, 22};
constexpr Area TIMER{120, 15, 135, 22};
// Where the fighters stand (they stand on y 150), clear of the HUD.
constexpr Area FIGHTER_ROWS{0, 40, PLAY_W - 1, PLAY_H - 1};
// The fighters' span once they have walked close: at their marks (100 pixels apart) it is about
// 120 columns bowing, 140 walking, and a standing fighter is about 40 wide.
constexpr int WALKED_SPAN = 100;

Rgb play_pixel(const Picture& p, int x, int y)
{
    return p.at(PLAY_X + x, PLAY_Y + y);
}

// Share of the area's pixels that match the reference picture.
double share_matching(const Picture& shot, const Picture& ref, Area area)
{
    int same = 0, all = 0;
    for (int y = area.y0; y <= area.y1; ++y)
        for (int x = area.x0; x <= area.x1; ++x, ++all)
            same += near(play_pixel(shot, x, y), play_pixel(ref, x, y), PIXEL_TOLERANCE);
    return all ? static_cast<double>(same) / all : 0.0;
}

int count_font(const Picture& shot, Area area)
{
    int n = 0;
    for (int y = area.y0; y <= area.y1; ++y)
        for (int x = area.x0; x <= area.x1; ++x)
            n += is_font(play_pixel(shot, x, y));
    return n;
}

// How many columns of the area hold text: "    0" is one glyph wide, any higher score wider.
int font_columns(const Picture& shot, Area area)
{
    int first = -1, last = -1;
    for (int x = area.x0; x <= area.x1; ++x)
        for (int y = area.y0; y <= area.y1; ++y)
            if (is_font(play_pixel(shot, x, y))) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

// The columns where something stands in front of the round's background: the two fighters.
struct Span {
    int left = -1, right = -1;
    int width() const { return left < 0 ? 0 : right - left + 1; }
};

Span fighters_span(const Picture& shot, const Picture& background)
{
    Span span;
    for (int x = 0; x < PLAY_W; ++x) {
        int differing = 0;
        for (int y = FIGHTER_ROWS.y0; y <= FIGHTER_ROWS.y1; ++y)
            differing += !near(play_pixel(shot, x, y), play_pixel(background, x, y), 3 * PIXEL_TOLERANCE);
        if (differing >= 4) {
            if (span.left < 0)
                span.left = x;
            span.right = x;
        }
    }
    return span;
}

// What the menu must show, or why this screenshot is not it: the four entries in the font colour
// inside the text area and nothing of that colour elsewhere, the rest the title at half brightness.
std::string menu_fault(const Picture& shot, const Picture& title)
{
    int text = 0, stray = 0, dimmed = 0, other = 0;
    for (int y = 0; y < PLAY_H; ++y)
        for (int x = 0; x < PLAY_W; ++x) {
            Rgb c = play_pixel(shot, x, y);
            if (is_font(c)) {
                (MENU_TEXT.holds(x, y) ? text : stray) += 1;
            } else {
                ++other;
                dimmed += near(c, halved(play_pixel(title, x, y)), PIXEL_TOLERANCE);
            }
        }
    std::ostringstream why;
    if (text < 150)
        why << "only " << text << " pixels in the font colour in the menu's text area; ";
    if (stray > 0)
        why << stray << " pixels in the font colour outside the text area; ";
    if (dimmed < other * 0.97)
        why << "only " << dimmed << " of " << other << " other pixels show the title at half brightness; ";
    return why.str();
}

std::string title_fault(const Picture& shot, const Picture& title)
{
    double share = share_matching(shot, title, PLAY_AREA);
    if (share >= 0.995)
        return "";
    return "only " + std::to_string(share * 100) + "% of the play area matches the title picture";
}

// A round's screen: its background in most places, the two fighters in front of it, the HUD's
// scores and clock in the font colour.
std::string round_fault(const Picture& shot, const Picture& background)
{
    std::ostringstream why;
    double share = share_matching(shot, background, PLAY_AREA);
    if (share < 0.6)
        why << "only " << share * 100 << "% of the play area shows background (1,0); ";
    if (count_font(shot, SCORE_1) == 0)
        why << "no score digits for fighter 1; ";
    if (count_font(shot, SCORE_2) == 0)
        why << "no score digits for fighter 2; ";
    if (count_font(shot, TIMER) == 0)
        why << "no round clock; ";
    Span span = fighters_span(shot, background);
    if (span.width() < 60)
        why << "the fighters cover only " << span.width() << " columns; ";
    return why.str();
}

// ---- the X server, the game and the screen -------------------------------------------------------

fs::path e2e_dir;
// References drawn from the data folder with the game's own drawing code.
Picture title, background;

// Draws the references once; false when kuvaro-data could not.
bool references_drawn()
{
    if (title.width > 0)
        return true;
    e2e_dir = fs::path(KUVARO_E2E_DIR);
    fs::create_directories(e2e_dir);
    const std::string data_tool = std::string(KUVARO_BIN_DIR) + "/kuvaro-data";
    const std::string pack = std::string(KUVARO_BIN_DIR) + "/data/bg/bg.ssp";
    const std::string title_png = (e2e_dir / "ref-title.png").string();
    const std::string background_png = (e2e_dir / "ref-background.png").string();
    return run({data_tool, "render", pack, "0", "0", "0", "0", "0", title_png}) &&
           run({data_tool, "render", pack, "1", "0", "0", "0", "0", background_png}) &&
           picture_read(title_png, &title) && picture_read(background_png, &background);
}

// An X server of our own, on a display number it picks itself and writes to a pipe. Without
// -noreset it starts afresh whenever its last client leaves (between two screenshots, say) and
// writes the number again, so the pipe also stays open until the server ends.
struct XServer {
    pid_t pid = -1;
    int pipe_fd = -1;
    std::string display;  // ":N", empty when the server did not come up within 15 s
};

XServer xvfb_start(const std::string& screen, const fs::path& log)
{
    XServer server;
    int fds[2];
    if (pipe(fds) != 0)
        return server;
    server.pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten",
                        "tcp", "-noreset"},
                       "", log.string(), fds[1]);
    close(fds[1]);
    pollfd wait_for{fds[0], POLLIN, 0};
    char number[32] = {};
    if (poll(&wait_for, 1, 15000) == 1 && read(fds[0], number, sizeof number - 1) > 0)
        server.display = ":" + std::to_string(std::atoi(number));
    server.pipe_fd = fds[0];
    return server;
}

void xvfb_stop(XServer* server)
{
    kill_group(server->pid);
    server->pid = -1;
    if (server->pipe_fd >= 0)
        close(server->pipe_fd);
    server->pipe_fd = -1;
    server->display.clear();
}

// One run of the game on an X server the fixture provides, with the helpers every test uses.
class GameOnX : public ::testing::Test {
protected:
    pid_t game = -1;
    fs::path work, shots;
    int screen_w = SCREEN_W, screen_h = SCREEN_H;

    // Checks the tools and the references, names this test's screenshot folder and points DISPLAY
    // at display; a fatal failure says what is missing.
    void prepare(const std::vector<const char*>& tools, const std::string& display, const fs::path& server_log)
    {
        for (const char* tool : tools)
            ASSERT_TRUE(on_path(tool)) << tool << " is not installed (scripts/install-deps installs it)";
        ASSERT_TRUE(references_drawn()) << "kuvaro-data render could not draw the reference pictures from "
                                        << KUVARO_BIN_DIR << "/data/bg/bg.ssp";
        ASSERT_FALSE(display.empty()) << "Xvfb did not start within 15 s; see " << server_log;
        setenv("DISPLAY", display.c_str(), 1);
        const char* name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const char* shots_dir = std::getenv("KUVARO_E2E_SHOTS");
        shots = (shots_dir ? fs::path(shots_dir) : e2e_dir / "shots") / name;
        fs::remove_all(shots);
        fs::create_directories(shots);
    }

    void TearDown() override
    {
        if (game > 0) {
            kill_group(game);
            game = -1;
        }
        // Leave nothing behind that holds a key down on the shared X server.
        run({"xdotool", "keyup", "d", "a", "KP_4", "KP_6", "1", "Shift_R"}, 5000);
    }

    // Starts the game: the given launcher, or the built binary in a fresh copy of the data folder
    // (the game appends to crashlog.txt in its working directory).
    void start_game()
    {
        // The X server above, whatever the caller's environment says; no sound device is needed.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The game's own choice of scaling is under test, not the caller's.
        unsetenv("SDL12COMPAT_SCALE_METHOD");
        const char* launcher = std::getenv("KUVARO_E2E_GAME");
        if (launcher && *launcher) {
            game = spawn({launcher}, "", (shots / "game.log").string());
            return;
        }
        work = shots / "work";
        fs::remove_all(work);
        fs::copy(fs::path(KUVARO_BIN_DIR) / "data", work, fs::copy_options::recursive);
        game = spawn({std::string(KUVARO_BIN_DIR) + "/kuvaro"}, work.string(), (shots / "game.log").string());
    }

    // The game's crash log: in the data copy, or where the launcher runs the game.
    std::string crash_log() const
    {
        fs::path folder = work;
        if (folder.empty()) {
            const char* xdg = std::getenv("XDG_DATA_HOME");
            const char* home = std::getenv("HOME");
            folder = xdg && *xdg ? fs::path(xdg) / "kuvaro"
                                 : fs::path(home ? home : "") / ".local/share/kuvaro";
        }
        const std::string text = read_file((folder / "crashlog.txt").string());
        return text.empty() ? "(empty)" : text;
    }

    bool screenshot(const std::string& path, Picture* out)
    {
        return run({"sh", "-c", "xwd -root -silent | convert xwd:- \"png:$1\"", "sh", path}, 10000) &&
               picture_read(path, out) && out->width == screen_w && out->height == screen_h;
    }

    // Takes screenshots until fault() finds nothing wrong or timeout_ms pass; the last one is kept
    // as NAME.png. Returns the last fault ("" when the screen was right).
    template <typename Fault>
    std::string wait_for_screen(const std::string& name, int timeout_ms, Picture* shot, Fault fault)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
        const std::string path = (shots / (name + ".png")).string();
        std::string why = "no screenshot could be taken";
        do {
            if (game > 0 && waitpid(game, nullptr, WNOHANG) == game) {
                game = -1;
                return "the game ended; its crash log: " + crash_log();
            }
            if (screenshot(path, shot))
                why = fault(*shot);
            if (why.empty())
                return why;
            pause_ms(100);
        } while (Clock::now() < end);
        return why + " (after " + std::to_string(timeout_ms / 1000) + " s; see " + path + ")";
    }

    static bool keys(const std::vector<std::string>& what)
    {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), what.begin(), what.end());
        return run(argv, 5000);
    }

    // A press long enough for a round frame (16 ms) to see the key down.
    static void press(const std::vector<std::string>& names, int hold_ms = 100)
    {
        std::vector<std::string> down{"keydown"}, up{"keyup"};
        down.insert(down.end(), names.begin(), names.end());
        up.insert(up.end(), names.begin(), names.end());
        keys(down);
        pause_ms(hold_ms);
        keys(up);
    }

    // Key 4 in the menu ends the game: it must exit by itself with status 0.
    void expect_clean_exit()
    {
        ASSERT_TRUE(keys({"key", "4"}));
        int status = wait_up_to(game, 10000);
        ASSERT_NE(status, -1) << "the game was still running 10 s after 4 in the menu";
        game = -1;
        ASSERT_TRUE(WIFEXITED(status)) << "the game ended on signal " << WTERMSIG(status)
                                       << "; crash log: " << crash_log();
        EXPECT_EQ(WEXITSTATUS(status), 0) << "crash log: " << crash_log();
    }
};

// The game on a 320x240 X screen, which its fullscreen mode fills 1:1; one server for every test.
class E2e : public GameOnX {
protected:
    static XServer server;

    static void SetUpTestSuite()
    {
        if (on_path("Xvfb"))
            server = xvfb_start("320x240x24", fs::path(KUVARO_E2E_DIR) / "xvfb.log");
    }
    static void TearDownTestSuite() { xvfb_stop(&server); }

    void SetUp() override
    {
        prepare({"Xvfb", "xdotool", "xwd", "convert"}, server.display, fs::path(KUVARO_E2E_DIR) / "xvfb.log");
    }

    // Title, a key, the menu: the start of every run.
    void title_then_menu()
    {
        Picture shot;
        std::string fault = wait_for_screen("1-title", 15000, &shot,
                                            [](const Picture& s) { return title_fault(s, title); });
        ASSERT_EQ(fault, "") << "the title picture did not show";
        ASSERT_TRUE(keys({"key", "space"}));
        fault = wait_for_screen("2-menu", 10000, &shot, [](const Picture& s) { return menu_fault(s, title); });
        ASSERT_EQ(fault, "") << "the menu did not show after a key on the title";
    }
};

XServer E2e::server;

TEST_F(E2e, TitleMenuAndExit)
{
    start_game();
    ASSERT_NO_FATAL_FAILURE(title_then_menu());

    // The window: its title and size, as the X server sees them. (The icon title has no place in
    // SDL 2, which SDL 1.2's calls run on here, so it never reaches X; the sim checks the call.)
    std::string windows;
    ASSERT_TRUE(run({"xdotool", "search", "--name", "^Kuvaro$"}, 5000, &windows))
        << "no window named Kuvaro on the display";
    const std::string window = windows.substr(0, windows.find('\n'));
    std::string geometry;
    ASSERT_TRUE(run({"xdotool", "getwindowgeometry", window}, 5000, &geometry));
    EXPECT_NE(geometry.find("Geometry: 320x240"), std::string::npos) << geometry;
    std::string name;
    ASSERT_TRUE(run({"xdotool", "getwindowname", window}, 5000, &name));
    EXPECT_EQ(name, "Kuvaro\n");

    expect_clean_exit();
}

TEST_F(E2e, TwoPlayerRoundWithAHitThenExit)
{
    start_game();
    ASSERT_NO_FATAL_FAILURE(title_then_menu());

    // Two players: the start jingle plays first (about 4 s, none when sound could not start).
    ASSERT_TRUE(keys({"key", "2"}));
    Picture start;
    std::string fault = wait_for_screen("3-round", 20000, &start,
                                        [](const Picture& s) { return round_fault(s, background); });
    ASSERT_EQ(fault, "") << "the round did not show after 2 in the menu";
    ASSERT_LE(font_columns(start, SCORE_1), 8) << "fighter 1's score is not \"    0\" at the start";
    ASSERT_LE(font_columns(start, SCORE_2), 8) << "fighter 2's score is not \"    0\" at the start";
    const Span at_marks = fighters_span(start, background);

    // Both walk toward each other (the round opens with a bow; keys count once it ends) until the
    // span they cover is down to 100 columns: a standing fighter is about 40 columns wide, so they
    // are then some 60 pixels apart, beyond the reach of an attack.
    ASSERT_TRUE(keys({"keydown", "d", "KP_4"}));
    Picture walked;
    fault = wait_for_screen("4-walked", 10000, &walked, [&](const Picture& s) -> std::string {
        Span now = fighters_span(s, background);
        if (now.width() > 0 && now.width() <= WALKED_SPAN)
            return "";
        return "the fighters did not come closer (" + std::to_string(at_marks.width()) + " -> " +
               std::to_string(now.width()) + " columns)";
    });
    ASSERT_TRUE(keys({"keyup", "d", "KP_4"}));
    ASSERT_EQ(fault, "") << "holding D and keypad 4 did not walk the fighters together";
    const Span close = fighters_span(walked, background);
    EXPECT_GT(close.left, at_marks.left + 5) << "fighter 1 (D) did not walk right";
    EXPECT_LT(close.right, at_marks.right - 5) << "fighter 2 (keypad 4) did not walk left";

    // Attack in turns until a hit raises a score on the HUD, with fighter 1 stepping toward the
    // reach of a punch (the span about 70 to 80 columns wide) between tries.
    const auto scored = [](const Picture& s) -> std::string {
        if (font_columns(s, SCORE_1) > 8 || font_columns(s, SCORE_2) > 8)
            return "";
        return "both scores still \"    0\"";
    };
    Picture hit;
    fault = "no try";
    const auto give_up = Clock::now() + std::chrono::seconds(20);
    for (int tries = 0; !fault.empty() && Clock::now() < give_up; ++tries) {
        press({"1"});
        fault = wait_for_screen("5-hit", 600, &hit, scored);
        if (fault.empty())
            break;
        press({"Shift_R"});
        fault = wait_for_screen("5-hit", 600, &hit, scored);
        if (fault.empty())
            break;
        const int span = fighters_span(hit, background).width();
        if (span < 66)
            press({"a"}, 120);
        else if (span > 80 || tries % 3 == 2)
            press({"d"}, 120);
    }
    ASSERT_EQ(fault, "") << "no attack landed within 20 s";

    // Escape ends the match: back to the menu, then 4 leaves.
    ASSERT_TRUE(keys({"key", "Escape"}));
    Picture menu;
    fault = wait_for_screen("6-menu-again", 15000, &menu, [](const Picture& s) { return menu_fault(s, title); });
    ASSERT_EQ(fault, "") << "the menu did not come back after Escape";
    expect_clean_exit();
}

// ---- on a desktop --------------------------------------------------------------------------------

// A player's desktop: a 1280x960 screen with a window manager. The game's fullscreen window fills
// it, each game pixel a block of 4x4 screen pixels.
constexpr int DESKTOP_W = 1280, DESKTOP_H = 960, SCALE = 4;

// The game's 320x240 screen as the desktop shows it: one pixel from inside each block.
Picture game_pixels(const Picture& desktop)
{
    Picture game;
    game.width = SCREEN_W;
    game.height = SCREEN_H;
    game.rgb.resize(static_cast<size_t>(SCREEN_W) * SCREEN_H * 3);
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x) {
            const Rgb c = desktop.at(x * SCALE + 1, y * SCALE + 1);
            uint8_t* p = &game.rgb[(static_cast<size_t>(y) * SCREEN_W + x) * 3];
            p[0] = static_cast<uint8_t>(c.r);
            p[1] = static_cast<uint8_t>(c.g);
            p[2] = static_cast<uint8_t>(c.b);
        }
    return game;
}

// Share of the play area's game pixels that the desktop shows as one uniform 4x4 block. Smoothed
// scaling blends neighbours into nearly every block of a detailed picture.
double share_uniform_blocks(const Picture& desktop)
{
    int uniform = 0, all = 0;
    for (int y = PLAY_Y; y < PLAY_Y + PLAY_H; ++y)
        for (int x = PLAY_X; x < PLAY_X + PLAY_W; ++x, ++all) {
            const Rgb first = desktop.at(x * SCALE, y * SCALE);
            bool same = true;
            for (int dy = 0; dy < SCALE && same; ++dy)
                for (int dx = 0; dx < SCALE && same; ++dx)
                    same = near(desktop.at(x * SCALE + dx, y * SCALE + dy), first, 0);
            uniform += same;
        }
    return static_cast<double>(uniform) / all;
}

class E2eDesktop : public GameOnX {
protected:
    XServer server;
    pid_t window_manager = -1;

    void SetUp() override
    {
        screen_w = DESKTOP_W;
        screen_h = DESKTOP_H;
        const fs::path server_log = fs::path(KUVARO_E2E_DIR) / "xvfb-desktop.log";
        if (on_path("Xvfb"))
            server = xvfb_start(std::to_string(DESKTOP_W) + "x" + std::to_string(DESKTOP_H) + "x24", server_log);
        ASSERT_NO_FATAL_FAILURE(prepare({"Xvfb", "openbox", "xdotool", "xwd", "convert"}, server.display, server_log));
        window_manager = spawn({"openbox"}, "", (shots / "openbox.log").string());
        // The window manager has to be there before the game's window, or nobody makes it fullscreen.
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (!run({"xdotool", "search", "--class", "openbox"}, 5000) && Clock::now() < end)
            pause_ms(50);
        ASSERT_LT(Clock::now(), end) << "openbox did not start within 10 s; see " << (shots / "openbox.log");
    }

    void TearDown() override
    {
        GameOnX::TearDown();
        kill_group(window_manager);
        window_manager = -1;
        xvfb_stop(&server);
    }

    // The title picture, seen through the desktop's scaling however it blurs.
    void wait_for_title(Picture* shot)
    {
        const std::string fault = wait_for_screen("1-title", 15000, shot, [](const Picture& s) -> std::string {
            const double share = share_matching(game_pixels(s), title, PLAY_AREA);
            return share >= 0.9 ? "" : "only " + std::to_string(share * 100) + "% of the play area is the title";
        });
        ASSERT_EQ(fault, "") << "the title did not fill the desktop";
    }

    // Sends the signal; the game must be gone within a second, killed by that very signal.
    void expect_end_by(int signal_number)
    {
        const auto sent = Clock::now();
        ASSERT_EQ(kill(game, signal_number), 0);
        const int status = wait_up_to(game, 5000);
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
        ASSERT_NE(status, -1) << "the game still ran 5 s after the signal";
        game = -1;
        EXPECT_LE(took, 1000) << "the game took " << took << " ms to end";
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game exited with status " << WEXITSTATUS(status)
                                         << "; crash log: " << crash_log();
        EXPECT_EQ(WTERMSIG(status), signal_number);
    }
};

TEST_F(E2eDesktop, TitleFillsTheScreenInCrispFourByFourBlocks)
{
    start_game();
    Picture shot;
    ASSERT_NO_FATAL_FAILURE(wait_for_title(&shot));
    EXPECT_EQ(title_fault(game_pixels(shot), title), "");
    const double uniform = share_uniform_blocks(shot);
    EXPECT_GE(uniform, 0.9) << "only " << uniform * 100 << "% of the game's pixels are sharp 4x4 blocks; see "
                            << (shots / "1-title.png");
}

// A one-player match on the desktop, played to the end of its first round: player 1 stands still,
// the computer scores, and since fighter 1 ends the round with no more points than fighter 2 the
// match is over and the menu comes back by itself. At 16 ms a frame that is some 30 s (the jingle,
// a round of at most 30 s on its clock plus 2 s a hit, the end poses); the waits allow for a busy
// machine, where every frame of a software-drawn desktop takes longer.
TEST_F(E2eDesktop, OnePlayerRoundPlaysToItsEndAndTheMenuComesBack)
{
    start_game();
    Picture shot;
    ASSERT_NO_FATAL_FAILURE(wait_for_title(&shot));
    ASSERT_TRUE(keys({"key", "space"}));
    std::string fault = wait_for_screen("2-menu", 10000, &shot, [](const Picture& s) {
        return menu_fault(game_pixels(s), title);
    });
    ASSERT_EQ(fault, "") << "the menu did not show after a key on the title";

    ASSERT_TRUE(keys({"key", "1"}));
    fault = wait_for_screen("3-round", 20000, &shot, [](const Picture& s) {
        return round_fault(game_pixels(s), background);
    });
    ASSERT_EQ(fault, "") << "the round did not show after 1 in the menu";

    fault = wait_for_screen("4-computer-scored", 60000, &shot, [](const Picture& s) -> std::string {
        if (font_columns(game_pixels(s), SCORE_2) > 8)
            return "";
        return "the computer's score is still \"    0\"";
    });
    ASSERT_EQ(fault, "") << "the computer did not land a hit on a fighter standing still";

    fault = wait_for_screen("5-menu-after-round", 120000, &shot, [](const Picture& s) {
        return menu_fault(game_pixels(s), title);
    });
    ASSERT_EQ(fault, "") << "the menu did not come back once the round was over";
    expect_clean_exit();
}

TEST_F(E2eDesktop, SigtermAndSigintEndTheGameWithinASecondWhereverItWaits)
{
    struct Case {
        const char* where;
        int signal;
        bool menu, match, round;
    };
    const Case cases[] = {
        {"title", SIGTERM, false, false, false},
        {"menu", SIGINT, true, false, false},
        // The jingle before the first round plays for about 4 s and reads no keys.
        {"start jingle", SIGTERM, true, true, false},
        {"round", SIGINT, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        start_game();
        Picture shot;
        ASSERT_NO_FATAL_FAILURE(wait_for_title(&shot));
        if (c.menu) {
            ASSERT_TRUE(keys({"key", "space"}));
            const std::string fault = wait_for_screen("2-menu", 10000, &shot, [](const Picture& s) {
                return menu_fault(game_pixels(s), title);
            });
            ASSERT_EQ(fault, "") << "the menu did not show after a key on the title";
        }
        if (c.match) {
            ASSERT_TRUE(keys({"key", "2"}));
            pause_ms(300);
        }
        if (c.round) {
            const std::string fault = wait_for_screen("3-round", 20000, &shot, [](const Picture& s) {
                return round_fault(game_pixels(s), background);
            });
            ASSERT_EQ(fault, "") << "the round did not show after 2 in the menu";
        }
        ASSERT_NO_FATAL_FAILURE(expect_end_by(c.signal));
    }
}

TEST_F(E2eDesktop, LosingTheXServerEndsTheGame)
{
    start_game();
    Picture shot;
    ASSERT_NO_FATAL_FAILURE(wait_for_title(&shot));
    kill_group(window_manager);
    window_manager = -1;
    xvfb_stop(&server);
    const int status = wait_up_to(game, 5000);
    ASSERT_NE(status, -1) << "the game still ran 5 s after its X server went away";
    game = -1;
}

}  // namespace
