// Makes the images of the memory benchmarks:
//   make_image flat FILE   40,000 entries named fileN in one folder
//   make_image deep FILE   40,000 entries, each below a different chain of 195 folders,
//                          all of them below the folder "blocked"
//   make_image many FILE   2,000,000 entries named dirK\fileN, 1,000 to a folder
//   make_image many2 FILE  the same, but every 1,000th entry holds other data and every
//                          10,000th has another name (for diff)
// Each entry holds 16 bytes. The header holds the magic; size and checksum are left 0,
// as unpacking reads neither.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>

namespace {

constexpr int kEntries = 40'000;
constexpr int kDepth = 195;
constexpr int kManyEntries = 2'000'000;

void putLe32(std::ofstream& out, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8),
                           static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
    out.write(bytes, 4);
}

void putEntry(std::ofstream& out, const std::string& name, const char* data = "0123456789abcdef") {
    putLe32(out, static_cast<std::uint32_t>(name.size()));
    out << name << ' ';
    putLe32(out, 16);
    out.write(data, 16);
}

// One of the many entries; `changed` gives some of them other data or another name.
void putManyEntry(std::ofstream& out, int entry, bool changed) {
    const bool renamed = changed && entry % 10'000 == 5;
    const std::string name = "dir" + std::to_string(entry / 1000) + "\\" +
                             (renamed ? "renamed" : "file") + std::to_string(entry);
    putEntry(out, name, changed && entry % 1000 == 0 ? "fedcba9876543210" : "0123456789abcdef");
}

// 195 folders whose first differs from entry to entry (its number), then "f".
std::string deepName(int entry) {
    std::string name = "blocked\\" + std::to_string(entry);
    for (int level = 2; level < kDepth; ++level) {
        name += "\\d";
    }
    return name + "\\f";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_image flat|deep|many|many2 FILE\n";
        return 2;
    }
    const std::string kind = argv[1];
    if (kind != "flat" && kind != "deep" && kind != "many" && kind != "many2") {
        std::cerr << "make_image: unknown kind " << kind << '\n';
        return 2;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    std::string header(64, '\0');
    header.replace(0, 20, "WADF0100200801291107");
    out << header;
    if (kind == "many" || kind == "many2") {
        for (int i = 0; i < kManyEntries; ++i) {
            putManyEntry(out, i, kind == "many2");
        }
    } else {
        for (int i = 0; i < kEntries; ++i) {
            putEntry(out, kind == "flat" ? "file" + std::to_string(i) : deepName(i));
        }
    }
    putLe32(out, 0);
    out.close();
    if (!out) {
        std::cerr << "make_image: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
