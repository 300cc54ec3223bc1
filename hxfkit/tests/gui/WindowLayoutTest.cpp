// The window as it opens: caption, outer size and place, controls, focus order, scrolling.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "GuiTestSupport.h"

namespace hxf::test {
namespace {

using WindowLayoutTest = WindowTest;

// One expected rectangle, measured from the form's own top left corner without the frame, so it
// doesn't depend on where the window stands on the screen.
struct Placement {
    const char* name;
    QRect geometry;  // in the window's client area
};

// In the order of controls() below.
const Placement kPlacements[] = {
    {"Button1", QRect(16, 5, 97, 25)},
    {"Button2", QRect(120, 5, 97, 25)},
    {"Memo1", QRect(16, 32, 297, 409)},
    {"Memo2", QRect(16, 448, 297, 57)},
};

// expectPlacements pairs this list with kPlacements by index and loops over this list's length, so
// a control added here needs its row there at the same position.
std::vector<QWidget*> controls(TForm1& form) {
    return {form.Button1, form.Button2, form.Memo1, form.Memo2};
}

// mapTo carries each control's origin up through every parent to the form, so the rectangle counts
// from the form even for a control nested in other widgets. A scrolled view would shift the
// result, so the expected places hold for an unscrolled window.
void expectPlacements(TForm1& form, const std::string& when) {
    const std::vector<QWidget*> all = controls(form);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const QRect placed(all[i]->mapTo(&form, QPoint(0, 0)), all[i]->size());
        EXPECT_EQ(placed, kPlacements[i].geometry) << kPlacements[i].name << " " << when;
    }
}

TEST_F(WindowLayoutTest, CaptionOuterSizeAndPlace) {
    EXPECT_EQ(form->windowTitle(), "HXF打包处理程序");
    // The window system may add the frame some time after the window is shown, so the outer size
    // is awaited before place and size are compared together.
    waitUntil([this] { return form->frameGeometry().size() == QSize(333, 550); });
    EXPECT_EQ(form->frameGeometry(), QRect(256, 113, 333, 550));
    EXPECT_EQ(form->font().pixelSize(), 11);
}

TEST_F(WindowLayoutTest, ControlsStandAtTheirPlacesWithTheirCaptions) {
    expectPlacements(*form, "as opened");
    EXPECT_EQ(form->Button1->text(), "Unpack HXF");
    EXPECT_EQ(form->Button2->text(), "RePack HXF");
}

TEST_F(WindowLayoutTest, LogAndCreditsAreWrappingEditableTexts) {
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
    EXPECT_FALSE(form->Memo2->toPlainText().isEmpty());
    for (QPlainTextEdit* memo : {form->Memo1, form->Memo2}) {
        EXPECT_FALSE(memo->isReadOnly());
        EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // Lines wrap at the widget's width, so no text needs sideways scrolling.
        EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
    EXPECT_EQ(form->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form->Memo2->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(WindowLayoutTest, ControlsKeepTheirPlacesWhenResizedAndTheWindowScrollsWhenSmall) {
    // The scroll area is found by type among the form's descendants; without one the test ends
    // here instead of using a null pointer below.
    auto* area = form->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    struct Case {
        QSize size;
        bool scrolls;
    };
    // The controls reach x = 16 + 297 = 313 and y = 448 + 57 = 505. 200x300 cuts them in both
    // directions, so both bars must show; the two larger sizes hold them whole, so the bars must
    // go again.
    for (const Case& c : {Case{QSize(200, 300), true}, Case{QSize(700, 800), false},
                          Case{QSize(333, 550), false}}) {
        form->resize(c.size);
        waitUntil([&] { return form->size() == c.size; });
        // The new size can be reported before the events that lay out the contents and show or
        // hide the bars have been handled.
        QApplication::processEvents();
        const std::string when =
            std::to_string(c.size.width()) + "x" + std::to_string(c.size.height());
        expectPlacements(*form, when);
        EXPECT_EQ(area->horizontalScrollBar()->isVisible(), c.scrolls) << when;
        EXPECT_EQ(area->verticalScrollBar()->isVisible(), c.scrolls) << when;
    }
}

TEST_F(WindowLayoutTest, TabMovesFocusThroughButtonsThenLogThenCredits) {
    QApplication::setActiveWindow(form.get());
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // focus checks need an active window first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->Button1->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), form->Button1);
    // The casts give the braced list a single element type, without which the loop can't deduce
    // it.
    for (QWidget* next : {static_cast<QWidget*>(form->Button2), static_cast<QWidget*>(form->Memo1),
                          static_cast<QWidget*>(form->Memo2)}) {
        // Tab goes to whichever widget has the focus, so each step starts where the last one
        // ended. The final step sends it to Memo1, which must pass it on although it is an
        // editable text.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
}

TEST_F(WindowLayoutTest, EnterAndEscapeClickNoButton) {
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The keys go to an editable text, where a window with a default button or an Escape action
    // could still react to them.
    form->Memo2->setFocus();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(form->Memo2, key);
    }
    EXPECT_TRUE(chooser->calls.empty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->jobs().count(), 0u);
}

}  // namespace
}  // namespace hxf::test
