// export_skeletons: writes the characters' skeletons, as built by content/Characters.cpp, into a folder
// as JSON (one "<name>.json" per character), so the data can be read, diffed or replaced by real art.
//
//   export_skeletons assets/skeletons
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "content/Characters.h"

int main(int argc, char** argv) {
    const std::string first = argc > 1 ? argv[1] : "";
    if (argc == 2 && (first == "--help" || first == "-h")) {
        std::printf("usage: export_skeletons <folder>\n");
        return 0;
    }
    // A folder is never named like a flag: "-x" is a mistyped option, not a place to write.
    if (argc != 2 || first.empty() || first[0] == '-') {
        std::fprintf(stderr, "usage: export_skeletons <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const std::string& name : Content::kCharacterNames) {
        const auto data = Content::BuildCharacter(name);
        const std::filesystem::path path = folder / (name + ".json");
        const std::filesystem::path temporary = folder / (name + ".json.tmp");
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << data->ToJson().dump(2) << '\n';
            out.flush();
            if (!out) {
                std::fprintf(stderr, "export_skeletons: cannot write %s\n", temporary.string().c_str());
                return 1;
            }
        }
        std::filesystem::rename(temporary, path, ec);
        if (ec) {
            std::fprintf(stderr, "export_skeletons: cannot replace %s\n", path.string().c_str());
            return 1;
        }
        std::printf("%s\n", path.string().c_str());
    }
    return 0;
}
