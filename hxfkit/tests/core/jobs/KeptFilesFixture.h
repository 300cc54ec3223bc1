// What the tests of kept files share: a fixture that unpacks over files already in out_hxf.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <regex>

#include "TestSupport.h"
#include "hxf/jobs/TExtract.h"
#include "hxf/names/StatusText.h"
#include "sys/File.h"

namespace hxf {

namespace fs = std::filesystem;
using test::imageBody;
using test::imageWithHeader;
using test::listFiles;
using test::readFile;
using test::writeFile;

inline const std::string kBad(text::kBadNameLength);
inline const std::string kDone(text::kUnpackDone);

class KeptFilesTest : public ::testing::Test {
protected:
    void TearDown() override { sys::File::clearWriteFault(); }

    std::string image() const { return dir / "fw.hxf"; }
    fs::path out() const { return dir.path() / "out_hxf"; }
    std::string outPath(const std::string& relative) const { return dir / ("out_hxf/" + relative); }

    // Unpacks `bytes` as the image (into `folder` when one is given); true when it succeeded.
    bool unpack(const std::string& bytes, test::RecordingFrontEnd& log,
                const std::function<void(TExtract&)>& setUp = {}) {
        writeFile(image(), bytes);
        TExtract worker;
        log.attach(worker);
        worker.FileName = image();
        if (setUp) {
            setUp(worker);
        }
        worker.Resume();
        worker.WaitFor();
        EXPECT_EQ(worker.FatalException(), nullptr);
        return worker.succeeded();
    }

    // The one stamp folder below out_hxf/.kept.
    std::string stampFolder() const {
        const std::vector<std::string> stamps = common::test::namesIn(out() / ".kept");
        EXPECT_EQ(stamps.size(), 1u);
        return stamps.empty() ? std::string() : stamps.front();
    }

    test::TempDir dir;
};

}  // namespace hxf
