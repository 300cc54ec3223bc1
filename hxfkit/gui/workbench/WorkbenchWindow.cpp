#include "WorkbenchWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include "text/Escaping.h"

namespace hxf::gui {

using workbench::kNoEntry;

namespace {

QString shown(const std::string& text) {
    return QString::fromStdString(escaping::shownLine(text));
}

}  // namespace

WorkbenchWindow::WorkbenchWindow(const QString& image, workbench::Language language)
    : m_path(image), m_language(language) {
    setAttribute(Qt::WA_DeleteOnClose);
    const WorkbenchLabels& labels = labelsFor(language);
    setWindowTitle(m_path.isEmpty() ? labels.emptyTitle : fileName() + QStringLiteral(" - hxfkit"));
    m_image =
        std::make_unique<workbench::OpenImage>(QFile::encodeName(m_path).toStdString(),
                                               workbench::OpenImage::Options{.language = language});
    m_treeModel = std::make_unique<WorkbenchTreeModel>(*m_image, language);
    buildMenus();

    m_tree = new QTreeView;
    m_tree->setObjectName(QStringLiteral("tree"));
    m_tree->setModel(m_treeModel.get());
    m_tree->setUniformRowHeights(true);
    m_tree->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_tree->setColumnWidth(WorkbenchTreeModel::Name, 280);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { selectionChanged(); });
    m_pane = new EntryPane(language);
    m_pane->onChangedOnDisk([this] { showChangedOnDisk(); });
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(m_tree);
    splitter->addWidget(m_pane);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    m_find = new FindField;
    m_find->setPlaceholderText(labels.findPlaceholder);
    m_find->hide();
    connect(m_find, &QLineEdit::textEdited, this,
            [this] { find(kNoEntry, workbench::Direction::Forward); });
    m_find->next = [this] {
        find(m_treeModel->entryAt(m_tree->currentIndex()), workbench::Direction::Forward);
    };
    m_find->previous = [this] {
        find(m_treeModel->entryAt(m_tree->currentIndex()), workbench::Direction::Backward);
    };
    m_find->closed = [this] {
        m_find->hide();
        m_tree->setFocus();
    };

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(buildTop());
    layout->addWidget(splitter, 1);
    layout->addWidget(m_find);
    setCentralWidget(central);
    resize(960, 640);
}

WorkbenchWindow::~WorkbenchWindow() {
    stopReading();
}

QString WorkbenchWindow::fileName() const {
    return shown(QFileInfo(m_path).fileName().toStdString());
}

void WorkbenchWindow::buildMenus() {
    const WorkbenchLabels& labels = labelsFor(m_language);
    QMenu* file = menuBar()->addMenu(labels.fileMenu);
    file->addAction(labels.openAction, QKeySequence::Open, this, [this] { chooseImage(); });
    QAction* reloadAction =
        file->addAction(labels.reloadAction, QKeySequence(Qt::Key_F5), this, [this] { reload(); });
    reloadAction->setEnabled(!m_path.isEmpty());
    file->addSeparator();
    file->addAction(labels.closeAction, QKeySequence(Qt::CTRL | Qt::Key_W), this,
                    [this] { close(); });
    QMenu* edit = menuBar()->addMenu(labels.editMenu);
    edit->addAction(labels.findAction, QKeySequence::Find, this, [this] { showFind(); });
}

QWidget* WorkbenchWindow::buildTop() {
    auto* top = new QWidget;
    auto* layout = new QVBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);

    m_changedBar = new QWidget;
    m_changedBar->setObjectName(QStringLiteral("changedBar"));
    auto* bar = new QHBoxLayout(m_changedBar);
    m_changedLine = new QLabel;
    m_changedLine->setObjectName(QStringLiteral("changedLine"));
    m_changedLine->setTextFormat(Qt::PlainText);
    auto* reloadButton = new QPushButton(labelsFor(m_language).reload);
    reloadButton->setObjectName(QStringLiteral("reloadButton"));
    connect(reloadButton, &QPushButton::clicked, this, [this] { reload(); });
    bar->addWidget(m_changedLine, 1);
    bar->addWidget(reloadButton);
    m_changedBar->hide();

    m_verdict = new VerdictPanel(m_language);
    m_verdict->selectEntry = [this](std::uint32_t entry) { return selectEntry(entry); };
    layout->addWidget(m_changedBar);
    layout->addWidget(m_verdict);
    return top;
}

void WorkbenchWindow::start() {
    if (m_path.isEmpty()) {
        show();
        return;
    }
    startReading(false);
}

void WorkbenchWindow::startReading(bool again) {
    stopReading();
    m_stop = false;
    m_treeModel->showNothing();
    m_pane->clear();
    m_verdict->clear();
    statusBar()->showMessage(labelsFor(m_language).reading.arg(fileName()).arg(0));
    // What an earlier reading posted and is still on its way is not this reading's.
    const std::uint64_t reading = ++m_reading;
    const auto progress = [this, reading](std::uint64_t entries) {
        QMetaObject::invokeMethod(
            this,
            [this, reading, entries] {
                if (reading == m_reading) {
                    entriesRead(entries);
                }
            },
            Qt::QueuedConnection);
    };
    const auto stopRequested = [this] { return m_stop.load(); };
    m_thread = std::thread([this, again, reading, progress, stopRequested] {
        const Outcome outcome = again ? m_image->reload(progress, stopRequested)
                                      : m_image->open(progress, stopRequested);
        QMetaObject::invokeMethod(
            this,
            [this, reading, outcome] {
                if (reading == m_reading) {
                    readingEnded(outcome);
                }
            },
            Qt::QueuedConnection);
    });
}

void WorkbenchWindow::stopReading() {
    if (m_thread.joinable()) {
        m_stop = true;
        m_thread.join();
    }
}

void WorkbenchWindow::entriesRead(std::uint64_t entries) {
    if (!isVisible()) {
        show();
    }
    m_treeModel->showEntriesSoFar(entries);
    statusBar()->showMessage(labelsFor(m_language).reading.arg(fileName()).arg(entries));
}

void WorkbenchWindow::readingEnded(const Outcome& outcome) {
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (outcome.ending() == Ending::Stopped) {
        return;
    }
    if (m_image->ready()) {
        m_treeModel->showTree();
        m_verdict->showVerdict(m_image->verdict(m_language));
        statusBar()->showMessage(
            labelsFor(m_language).entriesRead.arg(fileName()).arg(m_image->entriesSoFar()));
    }
    if (!outcome.isDone()) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("hxfkit"),
                        QString::fromStdString(outcome.message()), QMessageBox::Ok,
                        isVisible() ? this : nullptr);
        box.exec();
        if (!m_image->ready()) {
            close();  // deletes it, shown or not
            return;
        }
    }
    if (!isVisible()) {
        show();
    }
}

bool WorkbenchWindow::selectEntry(std::uint32_t entry) {
    const QModelIndex index = m_treeModel->indexOfEntry(entry);
    if (!index.isValid()) {
        return false;
    }
    for (QModelIndex folder = index.parent(); folder.isValid(); folder = folder.parent()) {
        m_tree->expand(folder);
    }
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
    return true;
}

void WorkbenchWindow::selectionChanged() {
    const QModelIndex index = m_tree->currentIndex();
    const std::uint32_t entry = m_treeModel->entryAt(index);
    if (entry != kNoEntry) {
        m_pane->showEntry(*m_image, entry);
    } else if (index.isValid()) {
        m_pane->showFolder(index.siblingAtColumn(0).data().toString(),
                           m_treeModel->entriesBelow(index));
    } else {
        m_pane->clear();
    }
}

void WorkbenchWindow::showFind() {
    m_find->show();
    m_find->setFocus();
    m_find->selectAll();
}

void WorkbenchWindow::find(std::uint32_t from, workbench::Direction direction) {
    const std::string text = m_find->text().toStdString();
    const std::uint32_t found = m_image->findNext(text, from, direction);
    if (found == kNoEntry || !selectEntry(found)) {
        if (!text.empty()) {
            statusBar()->showMessage(labelsFor(m_language).notFound.arg(m_find->text()));
        }
    }
}

void WorkbenchWindow::reload() {
    if (m_path.isEmpty()) {
        return;
    }
    m_changedBar->hide();
    startReading(true);
}

bool WorkbenchWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        checkOnDisk();
    }
    return QMainWindow::event(event);
}

void WorkbenchWindow::checkOnDisk() {
    if (!m_path.isEmpty() && !reading() && m_image->ready() && !m_image->stillTheSame()) {
        showChangedOnDisk();
    }
}

void WorkbenchWindow::showChangedOnDisk() {
    m_changedLine->setText(QString::fromStdString(m_image->changedOnDiskLine(m_language)));
    m_changedBar->show();
}

void WorkbenchWindow::closeEvent(QCloseEvent* event) {
    stopReading();
    QMainWindow::closeEvent(event);
}

void WorkbenchWindow::chooseImage() {
    const WorkbenchLabels& labels = labelsFor(m_language);
    const QString path = QFileDialog::getOpenFileName(
        this, labels.openDialogTitle, QFileInfo(m_path).absolutePath(), labels.imageFilter);
    if (!path.isEmpty() && openRequested) {
        openRequested(path);
    }
}

}  // namespace hxf::gui
