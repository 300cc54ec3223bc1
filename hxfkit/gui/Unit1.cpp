#include "Unit1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextOption>
#include <QTimer>

#include "ErrorBox.h"
#include "StatusLog.h"
#include "TExtract.h"
#include "TPackage.h"

namespace hxf {

TForm1* Form1 = nullptr;

namespace {

const QString kCaption = QStringLiteral("HXF打包处理程序");
const QString kFilter = QStringLiteral(".hxf filename|*.hxf");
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
    move(kOuterPosition);
    resize(kOuterSize);
    m_jobs.setOnAllFinished([this] {
        if (m_closeWhenJobsEnd) {
            m_closeWhenJobsEnd = false;
            close();
        }
    });
}

TForm1::~TForm1() {
    m_closeWhenJobsEnd = false;
    m_jobs.waitForAll();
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
    Memo2 = makeMemo(client, QRect(16, 448, 297, 57));
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setPlainText(kCredits);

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
    CD1->InitDir = QCoreApplication::applicationDirPath();
    CD1->Filter = kFilter;
    if (!((*CD1).*showDialog)()) {
        return;  // cancelled: no job
    }
    auto worker = std::make_unique<Worker>();
    worker->FileName = QFile::encodeName(CD1->FileName).toStdString();
    m_jobs.start(std::move(worker));
}

void TForm1::showStatus(const QString& line) {
    m_statusLog->insert(line);
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (m_jobs.count() == 0) {
        event->accept();
        return;
    }
    m_closeWhenJobsEnd = askCloseWhenJobsEnd();
    // The jobs may have ended while the question was open.
    if (m_closeWhenJobsEnd && m_jobs.count() == 0) {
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
        QStringLiteral("还有%1个任务在运行。等它们完成后退出,还是留下?").arg(m_jobs.count()),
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
