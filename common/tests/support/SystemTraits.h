// What the system the tests run on can do, for the few tests whose expectations differ.
#pragma once

namespace common::test {

// Whether a new file can be made without a name (Linux's O_TMPFILE); Windows has none.
bool systemHasUnnamedFiles();

}  // namespace common::test
