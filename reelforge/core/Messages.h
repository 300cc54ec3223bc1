// The lines reelforge prints, without their line end.
#pragma once

#include <string>
#include <string_view>

namespace reelforge {

// `usage line`: the program file's full path, then what the arguments are.
std::string usageLine(std::string_view programPath);
// `load failure line`: `argument` is the command-line argument as given.
std::string loadFailureLine(std::string_view argument);
// `size failure line`
std::string sizeFailureLine(std::string_view argument);
// Said after the load failure line of an argument that is one of the program's options.
std::string optionsFirstLine();
// `error line`: the error's class name and its message.
std::string errorLine(std::string_view className, std::string_view message);

// Why an output path is refused before anything is written.
enum class Refusal { Picture, Input };
// Names `output` and says what it would replace; the output comes first.
std::string refusalLine(std::string_view output, Refusal refusal);

// What a stopped run did with its output.
enum class StopOutcome { NothingWritten, Removed, CutShort };
// Says that `signalName` stopped the run and what became of `output`.
std::string stoppedLine(std::string_view signalName, std::string_view output, StopOutcome outcome);

// A name as a line may show it (escaping::shownLine): control bytes, C1 controls and bytes
// that are not UTF-8 written as \xHH, so that a line stays one line and acts on no terminal.
std::string escapedName(std::string_view name);

}  // namespace reelforge
