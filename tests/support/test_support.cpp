// test_support.cpp -- scratch folders and file helpers for the tests.
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

// A second call in the same test returns the same path and wipes whatever the first call put
// there, so files wanted across calls must be read before calling again.
std::string test_scratch_dir()
{
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Slashes, which parameterized test names can contain, become underscores so the name stays a
    // single folder level.
    for (char& c : name)
        if (c == '/')
            c = '_';
    fs::path dir = fs::path(KUVARO_BIN_DIR) / "test-scratch" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

// A missing or unreadable file gives an empty vector rather than an error, so a caller cannot tell
// it from an empty file; an absent crash log therefore reads as "".
std::vector<uint8_t> test_read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void test_write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Missing parent folders are made first, so writing into a fresh subfolder of a scratch folder
    // works.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void test_write_text(const std::string& path, const std::string& text)
{
    test_write_file(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string test_read_text(const std::string& path)
{
    auto bytes = test_read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

bool test_copy_built_data(const std::string& dir)
{
    const std::string data = BUILT_DATA_DIR;
    // Only these two files are probed as the sign that the data folder has been built.
    if (!fs::exists(data + "/fnt/fnt5.ssp") || !fs::exists(data + "/chars/char01.sch"))
        return false;
    fs::copy(data, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::remove(dir + "/crashlog.txt");
    return true;
}
