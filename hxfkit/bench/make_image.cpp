// Makes the images of the memory benchmarks:
//   make_image flat FILE   40,000 entries named fileN in one folder
//   make_image deep FILE   40,000 entries, each below a different chain of 195 folders,
//                          all of them below the folder "blocked"
//   make_image many FILE   2,000,000 entries named dirK\fileN, 1,000 to a folder
//   make_image many2 FILE  the same, but every 1,000th entry holds other data and every
//                          10,000th has another name (for diff)
//   make_image flood FILE [N]    the first N (65,536) of the names flood\NAME that share one
//                                64-bit FNV-1a hash: NAME takes one block of each pair below
//   make_image control FILE [N]  N (65,536) names flood\NAME of 208 random letters and digits
//   make_image chains FILE       200,000 entries, each below a chain of 190 folders of its own
// Each entry holds 16 bytes. The header holds the magic; size and checksum are left 0,
// as unpacking reads neither.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

namespace {

constexpr int kEntries = 40'000;
constexpr int kDepth = 195;
constexpr int kManyEntries = 2'000'000;
constexpr int kFloodNames = 65'536;
constexpr int kChains = 200'000;

// Each pair leads FNV-1a 64 from one state to one state, so every choice of one block from
// each pair gives the same hash.
constexpr const char* kPairs[16][2] = {
    {"d6en4z3i47mub", "morwdfd_eq4ca"}, {"_33qnkuo7jrvb", "p-caikez0lhqa"},
    {"3w7cos4r8ewja", "1-sjccild-faa"}, {"97acm2f97uvxb", "y58wt6e1e2g4a"},
    {"dbh5ld6sd3dza", "9spit9jtxgsjb"}, {"bxfn682_o3_1a", "ofnml36_74yoa"},
    {"w8tkmiw98l_sb", "qhwvjqie5ff4b"}, {"uei8-yprjw85a", "hed36p8eauetb"},
    {"zu4u80zhk9vqa", "k1qclfc5lb3va"}, {"o--0rdd9cvowb", "twd5cf-z4tyoa"},
    {"7_h6z9e056n8b", "0lmy7p-lq0gmb"}, {"jf5w1xrbx2hua", "lit663b3timlb"},
    {"jzmra3e14qx5b", "bbz47ate1bf_b"}, {"nihnr9bh5kh8a", "8mr-nwoln3z0b"},
    {"1z8mfk9djhmvb", "6rc1dhn7p5bfa"}, {"tnuugke8ng5da", "4pd_2p01vkxcb"},
};

std::string floodName(int i) {
    std::string name = "flood\\";
    for (int k = 0; k < 16; ++k) {
        name += kPairs[k][i >> k & 1];
    }
    return name;
}

std::string randomName(std::mt19937& random) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<int> pick(0, 35);
    std::string name = "flood\\";
    for (int k = 0; k < 208; ++k) {
        name += kLetters[pick(random)];
    }
    return name;
}

std::string chainName(int entry) {
    std::string name = std::to_string(entry);
    for (int level = 1; level < 190; ++level) {
        name += "\\d";
    }
    return name + "\\f";
}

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
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: make_image flat|deep|many|many2|flood|control|chains FILE [N]\n";
        return 2;
    }
    const std::string kind = argv[1];
    const int count = argc == 4 ? std::stoi(argv[3]) : kFloodNames;
    if (kind != "flat" && kind != "deep" && kind != "many" && kind != "many2" && kind != "flood" &&
        kind != "control" && kind != "chains") {
        std::cerr << "make_image: unknown kind " << kind << '\n';
        return 2;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    std::string header(64, '\0');
    header.replace(0, 20, "WADF0100200801291107");
    out << header;
    std::mt19937 random(1);
    if (kind == "flood" || kind == "control") {
        for (int i = 0; i < count; ++i) {
            putEntry(out, kind == "flood" ? floodName(i) : randomName(random));
        }
    } else if (kind == "chains") {
        for (int i = 0; i < kChains; ++i) {
            putEntry(out, chainName(i));
        }
    } else if (kind == "many" || kind == "many2") {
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
