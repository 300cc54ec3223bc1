// What unpack's tests share: image bytes, the counts line, and a fixture that unpacks into a
// fresh folder with its lines recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <regex>

#include "TestSupport.h"
#include "hxf/format/HxfLayout.h"
#include "hxf/jobs/FrontEnd.h"
#include "hxf/jobs/TExtract.h"
#include "hxf/names/StatusText.h"
#include "sys/File.h"
#include "sys/StopSignals.h"

namespace hxf {

namespace fs = std::filesystem;
using test::entryBytes;
using test::imageBody;
using test::imageWithHeader;
using test::le32;
using test::readFile;
using test::writeFile;

// A clean unpack logs this line too: the image's 4-byte end marker is read as a name length and
// reported as a bad one, just before the counts.
inline const std::string kBad(text::kBadNameLength);
inline const std::string kDone(text::kUnpackDone);

// The line before "解包完成" that counts the files.
inline std::string counts(std::uint64_t written, std::uint64_t failed = 0,
                          std::uint64_t skipped = 0, std::uint64_t kept = 0) {
    return text::unpackCounts(written, failed, skipped, kept);
}

// The same seed gives the same bytes on each run, since the standard fixes the sequence of
// mt19937, so a failing test can be repeated exactly.
inline std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random());
    }
    return bytes;
}

class TExtractTest : public ::testing::Test {
protected:
    // The write fault is static state of sys::File and would outlive a test that an ASSERT ends
    // early, making writes of the next test fail.
    void TearDown() override { sys::File::clearWriteFault(); }

    std::string image() const { return dir / "image.hxf"; }
    fs::path out() const { return dir.path() / "out_hxf"; }
    // Takes the path below out_hxf with forward slashes, as the status lines show it, and not with
    // the backslashes stored in an image.
    std::string outPath(const std::string& relative) const { return dir / ("out_hxf/" + relative); }
    std::string noHeader() const { return text::notHxfHeader(image()); }

    // The worker runs in its own thread: front end and file name must be set before Resume, and
    // the result is read after WaitFor. An exception that escaped the thread shows up as
    // FatalException and fails the test here.
    bool unpack(const std::string& path, const test::RecordingFrontEnd& into) {
        TExtract worker;
        into.attach(worker);
        worker.FileName = path;
        worker.Resume();
        worker.WaitFor();
        EXPECT_EQ(worker.FatalException(), nullptr);
        return worker.succeeded();
    }
    // Overwrites image.hxf but leaves out_hxf as it is, so a second call in one test meets the
    // files of the first. Tests that need a fresh folder remove it themselves.
    bool unpackBytes(const std::string& bytes, const test::RecordingFrontEnd& into) {
        writeFile(image(), bytes);
        return unpack(image(), into);
    }
    bool unpack(const std::string& path) { return unpack(path, log); }
    bool unpackBytes(const std::string& bytes) { return unpackBytes(bytes, log); }

    test::TempDir dir;
    test::RecordingFrontEnd log;
};

}  // namespace hxf
