// Makes the synthetic trees that the benchmarks pack and unpack:
//   make_tree large DIR   40 files of 25 MiB
//   make_tree small DIR   20,000 files of 0 to 8 KB in nested folders
//   make_tree small8000 DIR   8,000 files of 0 to 8,000 bytes in 40 folders of 5 sub-folders
// The content is pseudo-random (so nothing compresses or deduplicates) and the same on
// every run.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

void writeRandom(const std::filesystem::path& path, std::size_t size, std::mt19937_64& random) {
    std::vector<std::uint64_t> words((size + 7) / 8);
    for (auto& word : words) {
        word = random();
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(size));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

struct SmallFiles {
    int folders;
    int subFolders;
    int filesPerSubFolder;
    std::uint64_t maxBytes;
};

// Each folder holds its sub-folders only; the files are spread evenly among the sub-folders.
void writeSmallFiles(const std::filesystem::path& root, const SmallFiles& shape,
                     std::mt19937_64& random) {
    const int perFolder = shape.subFolders * shape.filesPerSubFolder;
    for (int i = 0; i < shape.folders * perFolder; ++i) {
        const std::filesystem::path folder =
            root / ("dir" + std::to_string(i / perFolder)) /
            ("sub" + std::to_string(i / shape.filesPerSubFolder % shape.subFolders));
        if (i % shape.filesPerSubFolder == 0) {
            std::filesystem::create_directories(folder);
        }
        writeRandom(folder / ("file" + std::to_string(i) + ".dat"),
                    static_cast<std::size_t>(random() % (shape.maxBytes + 1)), random);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_tree large|small|small8000 DIR\n";
        return 2;
    }
    const std::string kind = argv[1];
    const std::filesystem::path root = argv[2];
    std::filesystem::create_directories(root);
    std::mt19937_64 random(20261215);
    if (kind == "large") {
        for (int i = 0; i < 40; ++i) {
            writeRandom(root / ("part" + std::to_string(i) + ".bin"), 25u << 20, random);
        }
    } else if (kind == "small") {
        writeSmallFiles(root, {20, 10, 100, 8192}, random);
    } else if (kind == "small8000") {
        writeSmallFiles(root, {40, 5, 40, 8000}, random);
    } else {
        std::cerr << "make_tree: unknown kind " << kind << '\n';
        return 2;
    }
    return 0;
}
