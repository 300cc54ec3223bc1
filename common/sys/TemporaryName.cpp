#include "TemporaryName.h"

#include <algorithm>
#include <random>

namespace sys {

namespace {

// Seeded once from the system's random source with the generator's full state, so that
// two threads or two processes started together draw different names.
std::mt19937 seededGenerator() {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(),
                       device(), device(), device(), device()};
    return std::mt19937(seed);
}

char randomLetter() {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 generator = seededGenerator();
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    return kLetters[pick(generator)];
}

bool continuesCharacter(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string hiddenTemporaryName(std::string_view name) {
    std::size_t kept = std::min(name.size(), kTemporaryNameLimit);
    // A name cut inside a character would not convert to UTF-16 whole.
    while (kept > 0 && kept < name.size() && continuesCharacter(name[kept])) {
        --kept;
    }
    std::string hidden = "." + std::string(name.substr(0, kept)) + ".";
    for (int i = 0; i < 6; ++i) {
        hidden += randomLetter();
    }
    return hidden;
}

}  // namespace sys
