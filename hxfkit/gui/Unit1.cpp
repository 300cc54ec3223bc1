#include "Unit1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextOption>
#include <QTimer>

#include "ErrorBox.h"
#include "LogFile.h"
#include "ProgramFolder.h"
#include "StatusLog.h"
#include "hxf/jobs/TExtract.h"
#include "hxf/jobs/TPackage.h"

namespace hxf {

TForm1* Form1 = nullptr;

namespace {

const QString kCaption = QStringLiteral("HXF打包处理程序");
const QString kFilter = QStringLiteral(".hxf filename|*.hxf");
const QString kLogFilter = QStringLiteral("Text file|*.txt");
const QString kSaveLogAs = QStringLiteral("Save log as…");
constexpr QPoint kOuterPosition(256, 113);
constexpr QSize kOuterSize(333, 550);
// The area the controls cover; the window scrolls when its client area is smaller.
constexpr QSize kControlsExtent(313, 505);

const QString kCredits = QStringLiteral(
    "hxfkit takes HXF firmware images apart and builds them again. Made with C++ and Qt 6.");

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
    : CD1(cd1 ? std::move(cd1) : std::make_unique<TCommonDialog_MS>(this)) {
    setWindowTitle(kCaption);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);  // any sans-serif where that one is missing
    font.setPixelSize(11);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    buildControls();
    m_jobs = std::make_unique<RunningJobs>(this, windowFrontEnd(*m_statusLog, this));
    move(kOuterPosition);
    resize(kOuterSize);
    m_jobs->setOnAllFinished([this] {
        if (m_closeWhenJobsEnd) {
            m_closeWhenJobsEnd = false;
            close();
        }
    });
}

TForm1::~TForm1() {
    m_closeWhenJobsEnd = false;
    m_jobs->waitForAll();
    if (Form1 == this) {
        Form1 = nullptr;
    }
}

void TForm1::buildControls() {
    auto* client = new QWidget;
    client->setMinimumSize(kControlsExtent);
    client->setAutoFillBackground(true);
    Button1 = makeButton(client, QStringLiteral("Unpack HXF"), QRect(16, 5, 97, 25));
    Button2 = makeButton(client, QStringLiteral("RePack HXF"), QRect(120, 5, 97, 25));
    Memo1 = makeMemo(client, QRect(16, 32, 297, 409));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The log's lines are published, not typed: Ctrl+Z must not take them out again.
    Memo1->setUndoRedoEnabled(false);
    m_statusLog = std::make_unique<StatusLog>(*Memo1);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        const std::unique_ptr<QMenu> menu = createLogMenu();
        menu->exec(Memo1->viewport()->mapToGlobal(position));
    });
    Memo2 = makeMemo(client, QRect(16, 448, 297, 57));
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setPlainText(kCredits);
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
            [this] { runGuarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this,
            [this] { runGuarded([this] { Button2Click(); }); });
}

void TForm1::Button1Click() {
    startJob<TExtract>(&TCommonDialog_MS::ShowOpen);
}

void TForm1::Button2Click() {
    startJob<TPackage>(&TCommonDialog_MS::ShowSave);
}

template <class Worker>
void TForm1::startJob(bool (TCommonDialog_MS::*showDialog)()) {
    CD1->InitDir = dialogFolder();
    CD1->Filter = kFilter;
    if (!((*CD1).*showDialog)()) {
        return;  // cancelled: no job
    }
    startWorker<Worker>(CD1->FileName);
}

template <class Worker>
void TForm1::startWorker(const QString& path) {
    auto worker = std::make_unique<Worker>();
    worker->FileName = QFile::encodeName(path).toStdString();
    m_jobs->start(std::move(worker));
}

void TForm1::unpackImages(const QStringList& images) {
    for (const QString& image : images) {
        // A job that cannot start is shown; the images after it still get theirs.
        runGuarded([this, &image] { startWorker<TExtract>(image); });
    }
}

void TForm1::saveLogAs() {
    CD1->InitDir = dialogFolder();
    CD1->Filter = kLogFilter;
    if (!CD1->ShowSave()) {
        return;
    }
    saveLog(*Memo1->document(), CD1->FileName);
}

std::unique_ptr<QMenu> TForm1::createLogMenu() {
    std::unique_ptr<QMenu> menu(Memo1->createStandardContextMenu());
    menu->addSeparator();
    QAction* save = menu->addAction(kSaveLogAs);
    connect(save, &QAction::triggered, this, [this] { runGuarded([this] { saveLogAs(); }); });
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
        if (url.isLocalFile() && path.endsWith(QStringLiteral(".hxf"), Qt::CaseInsensitive)) {
            images.append(path);
        }
    }
    return images;
}

bool TForm1::takeImageDrop(QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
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
    if (m_jobs->count() == 0) {
        event->accept();
        return;
    }
    m_closeWhenJobsEnd = askCloseWhenJobsEnd();
    // The jobs may have ended while the question was open.
    if (m_closeWhenJobsEnd && m_jobs->count() == 0) {
        m_closeWhenJobsEnd = false;
        event->accept();
        return;
    }
    // Closing now would end the program under running jobs and leave their files half
    // written; the window stays and serves their lines until they end.
    event->ignore();
}

bool TForm1::askCloseWhenJobsEnd() {
    // "N jobs are still running. Quit when they have finished, or stay?"
    QMessageBox box(
        QMessageBox::Question, windowTitle(),
        QStringLiteral("还有%1个任务在运行。等它们完成后退出,还是留下?").arg(m_jobs->count()),
        QMessageBox::NoButton, this);
    QPushButton* quit = box.addButton(QStringLiteral("完成后退出"), QMessageBox::AcceptRole);
    QPushButton* stay = box.addButton(QStringLiteral("留下"), QMessageBox::RejectRole);
    box.setDefaultButton(stay);
    box.setEscapeButton(stay);
    box.exec();
    return box.clickedButton() == quit;
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_outerSizeFitted) {
        m_outerSizeFitted = true;
        // The frame is known only once the window system has put the window up.
        QTimer::singleShot(0, this, [this] { fitOuterSize(); });
    }
}

void TForm1::fitOuterSize() {
    const QSize frame = frameGeometry().size() - size();
    if (!frame.isNull()) {
        resize(kOuterSize - frame);
    }
}

}  // namespace hxf
