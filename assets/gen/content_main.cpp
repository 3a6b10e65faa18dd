// content_main.cpp -- kuvaro-content: builds the data folder from the sources under assets/.
// Usage: kuvaro-content SOURCE_DIR OUT_DIR [PREVIEW_DIR]. The same sources always give the same
// bytes: nothing here reads the clock or an unseeded random source.
#include <cstdio>
#include <filesystem>

#include "content.h"

namespace fs = std::filesystem;

static bool all_made = true;

static void write_file(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    if (bytes.empty()) {
        std::fprintf(stderr, "kuvaro-content: nothing was made for %s\n", path.string().c_str());
        all_made = false;
        return;
    }
    fs::create_directories(path.parent_path());
    FILE* file = std::fopen(path.string().c_str(), "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file)) {
        std::fprintf(stderr, "kuvaro-content: cannot write %s\n", path.string().c_str());
        std::exit(1);
    }
}

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: kuvaro-content SOURCE_DIR OUT_DIR [PREVIEW_DIR]\n");
        return 2;
    }
    std::string source = argv[1];
    fs::path out = argv[2];
    std::string preview = argc == 4 ? argv[3] : "";
    if (!preview.empty())
        fs::create_directories(preview);

    write_file(out / "fnt" / "fnt5.ssp", font_build(source, preview));
    write_file(out / "bg" / "bg.ssp", pictures_build(source, preview));
    write_file(out / "chars" / "char01.sch", character_build(source, preview));
    write_file(out / "mus" / "menu.ogg", music_build(source + "/music/menu.txt", true));
    write_file(out / "mus" / "start.ogg", music_build(source + "/music/start.txt", false));
    return all_made ? 0 : 1;
}
