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
