// Images that reach the window without its dialog: named on the command line, or dropped.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <filesystem>

#include "GuiTestSupport.h"
#include "Window.h"

namespace hxf::test {
namespace {

namespace fs = std::filesystem;

QString qpath(const std::string& path) {
    return QString::fromStdString(path);
}

// Images in folders of their own, each with one file named after its folder.
std::vector<std::string> makeImages(const TempDir& dir, const std::vector<std::string>& names) {
    // The paths come back in the order of the names: "a" gives a/a.hxf, which holds a.bin with the
    // content "a". Output goes to out_hxf beside the image, so images in one folder would share it
    // and the tests could not tell their results apart.
    std::vector<std::string> images;
    for (const std::string& name : names) {
        fs::create_directories(dir / name);
        images.push_back(dir / (name + "/" + name + ".hxf"));
        writeFile(images.back(), imageWithHeader(imageBody({{name + ".bin", name}})));
    }
    return images;
}

using QtDropTest = WindowTest;

TEST(ShowMainWindow, StartsAnUnpackOfEveryImageItIsGiven) {
    TempDir dir;
    const auto images = makeImages(dir, {"a", "b"});
    bool closed = false;
    // Closes the window once its jobs have ended.
    QTimer closer;
    // Form1 is null until the window is made, so early ticks do nothing. A tick that found the
    // window before its jobs were started would close it too soon; the images must be started
    // before events are served. The flag is set before close(), so a tick served during the
    // closing does not close again.
    QObject::connect(&closer, &QTimer::timeout, [&closed] {
        if (Form1 != nullptr && Form1->jobs().count() == 0 && !closed) {
            closed = true;
            Form1->close();
        }
    });
    closer.start(10);
    // Returns only when the window has ended, so the output can be read straight after it.
    EXPECT_EQ(showMainWindow(std::make_unique<FakeChooser>(), {qpath(images[0]), qpath(images[1])}),
              0);
    EXPECT_TRUE(closed);
    EXPECT_EQ(readFile(dir / "a/out_hxf/a.bin"), "a");
    EXPECT_EQ(readFile(dir / "b/out_hxf/b.bin"), "b");
}

// The ending is compared without regard to case, and the order of the list is kept. The web
// address is left out although its path ends in .hxf, and "/fw/hxf" because it has no dot. Null
// data gives an empty list.
TEST(DroppedImages, AreTheLocalFilesEndingInHxf) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/fw/a.hxf")),
                  QUrl::fromLocalFile(QStringLiteral("/fw/notes.txt")),
                  QUrl(QStringLiteral("https://example.org/b.hxf")),
                  QUrl::fromLocalFile(QStringLiteral("/fw/固件.HXF")),
                  QUrl::fromLocalFile(QStringLiteral("/fw/hxf"))});
    EXPECT_EQ(droppedImages(&data), QStringList({"/fw/a.hxf", "/fw/固件.HXF"}));
    EXPECT_TRUE(droppedImages(nullptr).isEmpty());
}

TEST_F(QtDropTest, DroppedImagesAreUnpackedOneJobEachWhereverTheyLand) {
    // Qt delivers a scroll area's drags to its viewport, so the memos are represented by theirs. A
    // text edit would by default paste dropped addresses as text, and it must not do so here.
    for (QWidget* target : {static_cast<QWidget*>(form.get()), form->Memo1->viewport(),
                            form->Memo2->viewport(), static_cast<QWidget*>(form->Button1)}) {
        const std::string where = target->metaObject()->className();
        // A new folder for each target, so that files from the round before cannot satisfy the
        // checks.
        TempDir drops;
        const auto images = makeImages(drops, {"x", "y"});
        writeFile(drops / "notes.txt", "not an image");
        const QString memo1Before = form->Memo1->toPlainText();
        const QString memo2Before = form->Memo2->toPlainText();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(qpath(images[0])),
                      QUrl::fromLocalFile(qpath(drops / "notes.txt")),
                      QUrl::fromLocalFile(qpath(images[1]))});

        // sendEvent() calls the handlers before it returns, so whether the event was accepted can
        // be read at once. The enter event comes first, as in a real drag.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted()) << where;
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        EXPECT_TRUE(drop.isAccepted()) << where;
        // Three files were dropped, but the text file starts no job.
        EXPECT_EQ(form->jobs().count(), 2u) << where;
        waitForJobs();

        EXPECT_EQ(readFile(drops / "x/out_hxf/x.bin"), "x") << where;
        EXPECT_EQ(readFile(drops / "y/out_hxf/y.bin"), "y") << where;
        // This is where output for notes.txt would go, since it lies directly in the drop folder;
        // the images lie one level down.
        EXPECT_FALSE(fs::exists(drops / "out_hxf")) << "notes.txt is no image";
        // Nothing of the drop is pasted into the memos as text.
        EXPECT_FALSE(form->Memo1->toPlainText().contains(QStringLiteral("file:"))) << where;
        EXPECT_EQ(form->Memo2->toPlainText(), memo2Before) << where;
        // The jobs' lines go in above the earlier ones, so the old text must still be the end of
        // the new.
        EXPECT_TRUE(form->Memo1->toPlainText().endsWith(memo1Before)) << where;
    }
}

TEST_F(QtDropTest, ADragWithoutImagesIsNotTaken) {
    writeFile(dir / "notes.txt", "text");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(qpath(dir / "notes.txt"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    // Qt sends no drop to a widget that refused the drag. The test sends one all the same, to show
    // that the drop handler does not rely on that refusal.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &drop);
    EXPECT_EQ(form->jobs().count(), 0u);
    EXPECT_FALSE(fs::exists(dir / "out_hxf"));
}

}  // namespace
}  // namespace hxf::test
