// test_support.h -- small helpers the tests share: scratch folders and whole-file reads and writes.
#pragma once
#include <string>
#include <vector>
#include <cstdint>

// A fresh empty folder under the build tree, named after the running test; removed beforehand,
// kept afterwards so a failure can be looked at.
std::string test_scratch_dir();
std::vector<uint8_t> test_read_file(const std::string& path);
void test_write_file(const std::string& path, const std::vector<uint8_t>& bytes);
void test_write_text(const std::string& path, const std::string& text);
std::string test_read_text(const std::string& path);

// The data folder the build made, next to the programs.
#define BUILT_DATA_DIR KUVARO_BIN_DIR "/data"
// Fills dir with a copy of the built data folder, without an old crash log, so a run there writes
// nothing into the build's own; false when the data folder is not built yet.
bool test_copy_built_data(const std::string& dir);
