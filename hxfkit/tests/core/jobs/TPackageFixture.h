// What repack's tests share: a fixture that packs in_hxf into a fresh folder with its lines
// recorded, and unpacks an image to pack it again.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "TestSupport.h"
#include "hxf/format/HxfLayout.h"
#include "hxf/format/ImageWriter.h"
#include "hxf/jobs/FrontEnd.h"
#include "hxf/jobs/TExtract.h"
#include "hxf/jobs/TPackage.h"
#include "hxf/names/ImageText.h"
#include "hxf/names/StatusText.h"
#include "sys/File.h"
#include "sys/StopSignals.h"

namespace hxf {

namespace fs = std::filesystem;
using test::imageBody;
using test::imageWithHeader;
using test::readFile;
using test::writeFile;

inline std::vector<std::string> namesOf(const std::string& image) {
    std::vector<std::string> names;
    for (const auto& entry : test::entriesOf(image)) {
        names.push_back(entry.first);
    }
    return names;
}

// A path below in_hxf whose stored name has `length` bytes: folders of 200 letters, then
// a file name of what is left.
inline std::string pathStoredIn(std::size_t length) {
    std::string path;
    while (length > 201) {
        path += std::string(200, 'd') + "/";
        length -= 201;
    }
    return path + std::string(length, 'f');
}

// Calls `stop` when the worker publishes its n-th line, or (with n = 0) when it first
// reports progress. Its front end is given to the worker.
class StoppingFrontEnd {
public:
    StoppingFrontEnd(std::function<void()> stop, std::size_t stopAt) {
        m_frontEnd = FrontEnd{[](const std::function<void()>& fn) { fn(); },
                              [this, stop, stopAt](const std::string& line) {
                                  lines.push_back(line);
                                  if (lines.size() == stopAt) {
                                      stop();
                                  }
                              },
                              [](const std::string&, const std::string&, const std::string&) {},
                              [this, stop, stopAt](std::int64_t, std::int64_t) {
                                  if (stopAt == 0 && !m_stopped) {
                                      m_stopped = true;
                                      stop();
                                  }
                              },
                              {}};
    }
    StoppingFrontEnd(const StoppingFrontEnd&) = delete;
    StoppingFrontEnd& operator=(const StoppingFrontEnd&) = delete;
    const FrontEnd& frontEnd() const { return m_frontEnd; }
    std::vector<std::string> lines;

private:
    bool m_stopped = false;
    FrontEnd m_frontEnd;
};

class TPackageTest : public ::testing::Test {
protected:
    void TearDown() override { sys::File::clearWriteFault(); }

    std::string target() const { return dir / "fw.hxf"; }
    fs::path in() const { return dir.path() / "in_hxf"; }
    void put(const std::string& relative, const std::string& bytes) {
        const fs::path path = in() / test::pathOf(relative);
        fs::create_directories(path.parent_path());
        writeFile(path, bytes);
    }
    bool repack(const FrontEnd& frontEnd) {
        TPackage worker;
        worker.setFrontEnd(frontEnd);
        worker.FileName = target();
        worker.Resume();
        worker.WaitFor();
        EXPECT_EQ(worker.FatalException(), nullptr);
        return worker.succeeded();
    }
    bool repack(const test::RecordingFrontEnd& into) { return repack(into.frontEnd()); }
    bool repack() { return repack(log); }
    // Unpacks `image` as the target, then packs the unpacked tree in its place.
    std::string unpackAndRepack(const std::string& image) {
        fs::remove_all(dir.path() / "out_hxf");
        fs::remove_all(in());
        writeFile(target(), image);
        TExtract unpack;
        log.attach(unpack);
        unpack.FileName = target();
        unpack.Resume();
        unpack.WaitFor();
        EXPECT_TRUE(unpack.succeeded());
        fs::rename(dir.path() / "out_hxf", in());
        fs::remove(target());
        EXPECT_TRUE(repack());
        return readFile(target());
    }
    // Nothing but these files lies beside in_hxf and in it.
    void expectFolderHolds(std::vector<std::string> expected) {
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(test::listFiles(dir.path()), expected);
    }

    test::TempDir dir;
    test::RecordingFrontEnd log;
};

}  // namespace hxf
