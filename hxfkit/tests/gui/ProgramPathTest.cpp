// The path of the program the user started, which the window's title and dialogs follow.
#include <gtest/gtest.h>

#include "ProgramPath.h"

namespace hxf::test {
namespace {

TEST(ProgramPath, IsAnAbsoluteFirstArgumentAndTheExecutableOtherwise) {
    const QString executable = QStringLiteral("/usr/libexec/hxfkit/hxfkit-window");
    const std::pair<QStringList, QString> cases[] = {
        {{QStringLiteral("/usr/bin/hxfkit")}, QStringLiteral("/usr/bin/hxfkit")},
        {{QStringLiteral("/home/u/build/hxfkit"), QStringLiteral("/x/a.hxf")},
         QStringLiteral("/home/u/build/hxfkit")},
        {{QStringLiteral("hxfkit-window")}, executable},
        {{QStringLiteral("./hxfkit-window"), QStringLiteral("/x/a.hxf")}, executable},
        {{}, executable},
    };
    for (const auto& [arguments, expected] : cases) {
        EXPECT_EQ(programPath(arguments, executable), expected)
            << arguments.join(QLatin1Char(' ')).toStdString();
    }
}

}  // namespace
}  // namespace hxf::test
