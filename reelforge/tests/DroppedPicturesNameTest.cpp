// The animation of pictures dropped on reelforge goes beside the first of them, and never
// over a file that is there.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "DroppedPictures.h"
#include "sys/PathSyntax.h"

namespace reelforge {
namespace {

TEST(DroppedPicturesName, IsTheFirstPicturesNameWithTheFirstFreeNumber) {
    struct Case {
        std::string picture;
        std::set<std::string> taken;
        std::string animation;
    };
    const Case cases[] = {
        {"/photos/boot_01.png", {}, "/photos/boot_01.ani"},
        {"/photos/boot_01.png", {"/photos/boot_01.ani"}, "/photos/boot_01-2.ani"},
        {"/photos/boot_01.png",
         {"/photos/boot_01.ani", "/photos/boot_01-2.ani", "/photos/boot_01-3.ani"},
         "/photos/boot_01-4.ani"},
        // A number further on is no reason to skip the first free one.
        {"/photos/a.bmp", {"/photos/a.ani", "/photos/a-3.ani"}, "/photos/a-2.ani"},
        {"/photos/an.ani.bmp", {}, "/photos/an.ani.ani"},
        {"/photos/no extension", {}, "/photos/no extension.ani"},
        {"/photos.old/noextension", {}, "/photos.old/noextension.ani"},
        {"/photos/.dotted", {}, "/photos/.dotted.ani"},
        {"plain.jpg", {}, "plain.ani"},
        {"/photos/帧.webp", {"/photos/帧.ani"}, "/photos/帧-2.ani"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(droppedAnimationPath(
                      c.picture, [&c](const std::string& path) { return c.taken.contains(path); }),
                  c.animation);
    }
}

TEST(DroppedPicturesName, TakesBothSeparatorsOnWindows) {
    if (sys::pathSeparator() != '\\') {
        GTEST_SKIP() << "'\\' is part of a name here";
    }
    const auto none = [](const std::string&) { return false; };
    EXPECT_EQ(droppedAnimationPath("C:\\photos.old\\boot", none), "C:\\photos.old\\boot.ani");
    EXPECT_EQ(droppedAnimationPath("C:\\photos.old/boot", none), "C:\\photos.old/boot.ani");
    EXPECT_EQ(droppedAnimationPath("C:\\photos\\boot.png", none), "C:\\photos\\boot.ani");
}

}  // namespace
}  // namespace reelforge
