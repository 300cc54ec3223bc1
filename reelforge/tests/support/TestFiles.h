// Temporary folders and whole-file helpers for tests: the project's own, under the names
// reelforge's tests use.
#pragma once

#include "TempFolder.h"

namespace reelforge::test {

using common::test::namesIn;
using common::test::pathOf;
using common::test::readBytes;
using common::test::TempDir;
using common::test::utf8Of;
using common::test::writeBytes;

}  // namespace reelforge::test
