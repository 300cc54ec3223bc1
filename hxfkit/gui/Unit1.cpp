#include "Unit1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>
#include <algorithm>

#include "QtCommonDialog.h"
#include "QtProgramPath.h"
#include "StatusLog.h"
#include "WindowDesign.h"
#include "WindowFrontEnd.h"
#include "WindowTexts.h"
#include "sys/StopSignals.h"

namespace hxf {

TForm1* Form1 = nullptr;

namespace {

// How often the window looks for a stop signal.
constexpr int kStopWatchMs = 100;
QRect rectOf(const design::Rect& rect) {
    return {rect.left, rect.top, rect.width, rect.height};
}

QPushButton* makeButton(QWidget* parent, const QString& caption, const QRect& geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    button->setAutoDefault(false);  // Enter and Escape click no button by themselves
    button->setDefault(false);
    return button;
}

QPlainTextEdit* makeMemo(QWidget* parent, const QRect& geometry) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setGeometry(geometry);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);  // long paths too
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setTabChangesFocus(true);
    return memo;
}

}  // namespace

TForm1::TForm1(std::unique_ptr<TCommonDialog_MS> cd1)
    : CD1(cd1 ? std::move(cd1) : std::make_unique<QtCommonDialog>(this)) {
    setWindowTitle(QString::fromUtf8(texts::kCaption));
    QFont font(QString::fromUtf8(design::kFontName));
    font.setStyleHint(QFont::SansSerif);  // any sans-serif where that one is missing
    font.setPixelSize(design::kFontPixels);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    buildControls();
    m_behaviour = std::make_unique<WindowBehaviour>(*this, *CD1, qtProgramPath());
    move(design::kWindow.left, design::kWindow.top);
    resize(design::kWindow.width, design::kWindow.height);
    watchForStop();
}

TForm1::~TForm1() {
    // The timer's handler uses m_behaviour, and the reset below serves events, so a late timeout
    // has to be ruled out first.
    m_stopWatch.stop();
    m_behaviour.reset();  // waits for the jobs, serving their lines
    // Another window may have been set as Form1 since; its pointer must stay.
    if (Form1 == this) {
        Form1 = nullptr;
    }
}

void TForm1::watchForStop() {
    QObject::connect(&m_stopWatch, &QTimer::timeout, this, [this] {
        // stopSignal() is 0 until a signal has come. Stopping the timer before the call hands the
        // signal on once, not again at each later timeout.
        if (const int signal = sys::stopSignal()) {
            m_stopWatch.stop();
            m_behaviour->stopJobsAndClose(signal);
        }
    });
    m_stopWatch.start(kStopWatchMs);
}

void TForm1::buildControls() {
    auto* client = new QWidget;
    // The area the controls cover; the window scrolls when its client area is smaller.
    client->setMinimumSize(design::kExtentWidth, design::kExtentHeight);
    client->setAutoFillBackground(true);
    Button1 = makeButton(client, QString::fromUtf8(texts::kUnpackButton), rectOf(design::kButton1));
    Button2 = makeButton(client, QString::fromUtf8(texts::kRepackButton), rectOf(design::kButton2));
    Memo1 = makeMemo(client, rectOf(design::kMemo1));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The log's lines are published, not typed: Ctrl+Z must not take them out again.
    Memo1->setUndoRedoEnabled(false);
    m_statusLog = std::make_unique<StatusLog>(*Memo1);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        const std::unique_ptr<QMenu> menu = createLogMenu();
        menu->exec(Memo1->viewport()->mapToGlobal(position));
    });
    Memo2 = makeMemo(client, rectOf(design::kMemo2));
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setPlainText(QString::fromStdString(design::credits("Qt 6")));
    setAcceptDrops(true);
    for (QPlainTextEdit* memo : {Memo1, Memo2}) {
        memo->installEventFilter(this);
        memo->viewport()->installEventFilter(this);
    }

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);  // grows with the window, never below the extent
    m_scrollArea->setWidget(client);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollArea);

    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Memo1);
    setTabOrder(Memo1, Memo2);
    Button1->setFocus();

    // An exception in a click handler is shown in the error box; the window goes on.
    connect(Button1, &QPushButton::clicked, this,
            [this] { m_behaviour->runGuarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this,
            [this] { m_behaviour->runGuarded([this] { Button2Click(); }); });
}

void TForm1::Button1Click() {
    m_behaviour->Button1Click();
}

void TForm1::Button2Click() {
    m_behaviour->Button2Click();
}

void TForm1::unpackImages(const QStringList& images) {
    std::vector<std::string> paths;
    for (const QString& image : images) {
        paths.push_back(image.toStdString());
    }
    m_behaviour->unpackImages(paths);
}

std::unique_ptr<QMenu> TForm1::createLogMenu() {
    // The caller owns the menu that createStandardContextMenu() makes, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(Memo1->createStandardContextMenu());
    menu->addSeparator();
    QAction* save = menu->addAction(QString::fromUtf8(texts::kSaveLogAs));
    connect(save, &QAction::triggered, this,
            [this] { m_behaviour->runGuarded([this] { m_behaviour->saveLogAs(); }); });
    return menu;
}

void TForm1::showStatus(const QString& line, bool failure) {
    m_statusLog->insert(line, failure);
}

QStringList droppedImages(const QMimeData* data) {
    QStringList images;
    if (data == nullptr || !data->hasUrls()) {
        return images;
    }
    for (const QUrl& url : data->urls()) {
        const QString path = url.toLocalFile();
        // Anything else in the drop is skipped without a word: a.hxf dropped together with
        // notes.txt gives a.hxf alone.
        if (url.isLocalFile() && isImageFile(path.toStdString())) {
            images.append(path);
        }
    }
    return images;
}

// Returns true when the event was used up. The window's own handlers turn false into ignore(),
// while eventFilter() lets the memo handle the event as usual, so dragging plain text there still
// works.
bool TForm1::takeImageDrop(QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (droppedImages(drag->mimeData()).isEmpty()) {
                return false;
            }
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList images = droppedImages(drop->mimeData());
            if (images.isEmpty()) {
                return false;
            }
            drop->acceptProposedAction();
            unpackImages(images);
            return true;
        }
        default:
            return false;
    }
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!takeImageDrop(event)) {
        event->ignore();
    }
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
    if (!takeImageDrop(event)) {
        event->ignore();
    }
}

void TForm1::dropEvent(QDropEvent* event) {
    if (!takeImageDrop(event)) {
        event->ignore();
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    return takeImageDrop(event) || QWidget::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // closeWindow() comes through here too, so closeRequested() decides about it as well; on false
    // the window stays open.
    if (m_behaviour->closeRequested()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void TForm1::synchronize(const std::function<void()>& fn) {
    runOnWindowThread(fn);
}

void TForm1::post(std::function<void()> fn) {
    // Queued even when called on the window's thread, so fn never runs inside post(). With the
    // window as context, a call still waiting when the window is destroyed is dropped.
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void TForm1::serveEvents() {
    // Sleeps until an event has arrived, so a caller that loops on a condition needs an event,
    // such as one from post(), before it can look again.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void TForm1::insertLogLine(const std::string& line, bool failure) {
    showStatus(QString::fromStdString(line), failure);
}

void TForm1::forEachLogLine(const std::function<void(const std::string& line)>& each) {
    // Line by line: the log may be long, and no second copy of it is needed.
    const QTextDocument& log = *Memo1->document();
    for (QTextBlock block = log.begin(); block.isValid(); block = block.next()) {
        // A log of "b", "a" and a final line break has three blocks, the last one empty, and gives
        // two calls; an empty memo has one empty block and gives none. Empty lines further up are
        // passed on.
        if (!block.next().isValid() && block.text().isEmpty()) {
            break;  // the empty line after the last line break
        }
        each(block.text().toStdString());
    }
}

void TForm1::showMessageBox(const std::string& text, const std::string& caption,
                            const std::string& detail) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::Ok, this);
    // Below the text, which file and why.
    box.setInformativeText(QString::fromStdString(detail));
    box.exec();
}

void TForm1::showErrorBox(const std::string& title, const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::Ok, this);
    box.exec();
}

std::size_t TForm1::choose(const std::string& title, const std::string& question,
                           const std::string& detail, const std::vector<std::string>& answers) {
    QMessageBox box(QMessageBox::Question, QString::fromStdString(title),
                    QString::fromStdString(question), QMessageBox::NoButton, this);
    box.setInformativeText(QString::fromStdString(detail));
    std::vector<QPushButton*> buttons;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const bool last = i + 1 == answers.size();
        buttons.push_back(box.addButton(QString::fromStdString(answers[i]),
                                        last ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    }
    box.setDefaultButton(buttons.back());
    box.setEscapeButton(buttons.back());
    m_questions.push_back(&box);
    box.exec();
    m_questions.erase(std::find(m_questions.begin(), m_questions.end(), &box));
    const auto clicked = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    // Dismissed, or closed by the window system: as the last button.
    return clicked == buttons.end() ? answers.size() - 1
                                    : static_cast<std::size_t>(clicked - buttons.begin());
}

void TForm1::dismissQuestions() {
    for (QMessageBox* box : m_questions) {
        box->reject();
    }
}

void TForm1::closeWindow() {
    close();
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The flag limits this to the first showing, so hiding and showing the window later keeps the
    // size the user gave it.
    if (!m_outerSizeFitted) {
        m_outerSizeFitted = true;
        // The frame is known only once the window system has put the window up.
        QTimer::singleShot(0, this, [this] { fitOuterSize(); });
    }
}

void TForm1::fitOuterSize() {
    const QSize frame = frameGeometry().size() - size();
    if (!frame.isNull()) {
        resize(QSize(design::kWindow.width, design::kWindow.height) - frame);
    }
}

}  // namespace hxf
