// The modes of reelforge, one row each: the flag that chooses it, its line in --help, its
// usage line, the operands it takes and what runs it. Parsing, --help and the dispatch all
// read this table, so a mode is spelt once.
#pragma once

#include <cstddef>
#include <ostream>
#include <span>
#include <string_view>

#include "Options.h"

namespace reelforge {

struct ModeSpec {
    Mode mode;
    // "--info"; empty for the plain conversion, which has no flag.
    std::string_view flag;
    std::string_view help;
    std::string_view usage;
    std::size_t operands;
    // Whether more than `operands` operands may follow.
    bool orMore;
    // Runs the mode with operands already counted; returns the exit status.
    int (*run)(const Options& options, std::ostream& out);
};

std::span<const ModeSpec> modeTable();
const ModeSpec& modeSpec(Mode mode);

// Throws UsageError with the mode's usage line when the operands do not fit it.
void checkOperands(const ModeSpec& spec, const Options& options);

}  // namespace reelforge
