// A read of the image that fails part way: each verb that reads an image says so with the
// system's reason and fails, and unpack writes no byte it did not read.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "CliRun.h"
#include "CommandLine.h"
#include "TestSupport.h"
#include "sys/File.h"

namespace hxf {
namespace {

// Larger than unpack's copy buffer (1,024,000 bytes), so that its third read of the image
// (after the header's and the first buffer's) falls inside big.bin's data; less than that
// buffer and the 256 KiB of a copy in the kernel, so that the rest goes through the buffer.
// verify's third read (128 KiB buffers) lies in the data as well; list passes over the data
// and reads next what follows it.
constexpr std::size_t kDataSize = 1'100'000;
constexpr int kFailingRead = 3;

class ReadFault : public ::testing::Test {
protected:
    void SetUp() override {
        m_data.resize(kDataSize);
        for (std::size_t i = 0; i < m_data.size(); ++i) {
            m_data[i] = static_cast<char>(i * 7 % 251);
        }
        test::writeFile(m_image, test::imageWithHeader(test::imageBody({{"big.bin", m_data}})));
    }
    void TearDown() override { sys::File::clearReadFault(); }

    test::CliRun runFailing(const std::vector<std::string>& args) {
        sys::File::failReadOf(m_image, kFailingRead, EIO);
        test::CliRun run = test::runCli(args);
        sys::File::clearReadFault();
        return run;
    }

    test::TempDir m_dir;
    const std::string m_image = m_dir / "fw.hxf";
    const std::string m_reason = std::generic_category().message(EIO);
    std::string m_data;
};

TEST_F(ReadFault, UnpackSaysSoAndWritesNoByteItDidNotRead) {
    const std::string file = m_dir / "out_hxf/big.bin";
    const test::CliRun run = runFailing({"unpack", m_image});
    EXPECT_EQ(run.status, kExitFailed);
    // The reader takes the failed read as the end of the image: the entry is told as cut.
    EXPECT_EQ(run.out, file + "\n文件不完整,映像在其中结束:" + file + "\n映像读取失败:" + m_image +
                           ":" + m_reason + "\n共写入0个文件,失败1个\n解包完成\n");
    EXPECT_EQ(run.err, "");
    // What was read before the failure, and nothing else: no hidden file stays either.
    EXPECT_EQ(common::test::namesIn(m_dir.path() / "out_hxf"), std::vector<std::string>{"big.bin"});
    const std::string written = test::readFile(file);
    EXPECT_LT(written.size(), kDataSize);
    EXPECT_EQ(written, m_data.substr(0, written.size()));

    const test::CliRun whole = test::runCli({"unpack", m_image});
    EXPECT_EQ(whole.status, kExitOk) << "the same image unpacks when its reads succeed";
    EXPECT_EQ(test::readFile(file), m_data);
}

TEST_F(ReadFault, ListAndVerifySaySoAndFail) {
    struct Case {
        const char* verb;
        std::string out;  // what stands before the failure; nothing for verify
    };
    const Case cases[] = {
        {"list", "big.bin\n"},
        {"verify", ""},
    };
    for (const Case& c : cases) {
        const test::CliRun run = runFailing({c.verb, m_image});
        EXPECT_EQ(run.status, kExitFailed) << c.verb;
        EXPECT_EQ(run.err, "hxfkit: cannot read " + m_image + ": " + m_reason + "\n") << c.verb;
        if (c.out.empty()) {
            EXPECT_EQ(run.out, "") << c.verb;
        } else {
            EXPECT_NE(run.out.find(c.out), std::string::npos) << c.verb << ": " << run.out;
        }
        EXPECT_EQ(test::runCli({c.verb, m_image}).status, kExitOk)
            << c.verb << " passes the same image when its reads succeed";
    }
}

}  // namespace
}  // namespace hxf
