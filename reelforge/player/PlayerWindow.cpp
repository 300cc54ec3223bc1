#include "PlayerWindow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "FrameImage.h"

namespace reelforge {

namespace {

// The frame's picture as Qt shows it, without a copy: valid while the picture is unchanged.
QImage imageOf(const pictures::Picture& picture) {
    return QImage(reinterpret_cast<const uchar*>(picture.row(0)), picture.width(), picture.height(),
                  static_cast<qsizetype>(picture.width()) * 4, QImage::Format_RGB32);
}

}  // namespace

PlayerWindow::PlayerWindow(const ByteSource& source, std::uint64_t frames, int fps, int zoom,
                           const QString& title)
    : m_source(source),
      m_frames(frames),
      m_zoom(zoom),
      m_words(kPixelCount),
      m_picture(new QLabel(this)),
      m_counter(new QLabel(this)),
      m_play(new QPushButton(this)),
      m_back(new QPushButton(QStringLiteral("< Step"), this)),
      m_forward(new QPushButton(QStringLiteral("Step >"), this)) {
    setWindowTitle(title);
    m_picture->setFixedSize(static_cast<int>(kFrameWidth) * zoom,
                            static_cast<int>(kFrameHeight) * zoom);
    auto* controls = new QHBoxLayout;
    controls->addWidget(m_play);
    controls->addWidget(m_back);
    controls->addWidget(m_forward);
    controls->addStretch();
    controls->addWidget(m_counter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_picture);
    layout->addLayout(controls);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (QWidget* control : {static_cast<QWidget*>(m_play), static_cast<QWidget*>(m_back),
                             static_cast<QWidget*>(m_forward)}) {
        // Clicked with the mouse, a button still leaves the keys to the player.
        control->setFocusPolicy(Qt::NoFocus);
        control->installEventFilter(this);
    }
    m_timer.setInterval(1000 / fps);
    connect(&m_timer, &QTimer::timeout, this, [this] { step(1); });
    connect(m_play, &QPushButton::clicked, this, [this] { togglePlay(); });
    connect(m_back, &QPushButton::clicked, this, [this] { step(-1); });
    connect(m_forward, &QPushButton::clicked, this, [this] { step(1); });
    showFrame(0);
    m_timer.start();
    updateControls();
}

QString PlayerWindow::counterText() const {
    return QStringLiteral("Frame %1 / %2").arg(m_current + 1).arg(m_frames);
}

QImage PlayerWindow::shownImage() const {
    return m_picture->pixmap().toImage();
}

void PlayerWindow::togglePlay() {
    if (m_timer.isActive()) {
        m_timer.stop();
    } else {
        m_timer.start();
    }
    updateControls();
}

void PlayerWindow::step(int direction) {
    // Steps wrap around, so playing loops as the device does.
    const std::uint64_t next =
        direction > 0 ? (m_current + 1) % m_frames : (m_current + m_frames - 1) % m_frames;
    showFrame(next);
    updateControls();
}

void PlayerWindow::keyPressEvent(QKeyEvent* event) {
    if (!handleKey(event->key())) {
        QWidget::keyPressEvent(event);
    }
}

bool PlayerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)->key())) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool PlayerWindow::handleKey(int key) {
    switch (key) {
        case Qt::Key_Space:
            togglePlay();
            return true;
        case Qt::Key_Right:
            step(1);
            return true;
        case Qt::Key_Left:
            step(-1);
            return true;
        case Qt::Key_Home:
            showFrame(0);
            updateControls();
            return true;
        case Qt::Key_End:
            showFrame(m_frames - 1);
            updateControls();
            return true;
        case Qt::Key_Escape:
        case Qt::Key_Q:
            close();
            return true;
        default:
            return false;
    }
}

void PlayerWindow::showFrame(std::uint64_t frame) {
    m_current = frame;
    const std::span<std::uint16_t, kPixelCount> words(m_words);
    readFramePixels(m_source, frame, words);
    framePicture(words, m_frame);
    const QImage image = imageOf(m_frame);
    // Whole device pixels, unblurred, at either size.
    m_picture->setPixmap(QPixmap::fromImage(
        m_zoom == 1
            ? image
            : image.scaled(m_picture->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}

void PlayerWindow::updateControls() {
    m_play->setText(m_timer.isActive() ? QStringLiteral("Pause") : QStringLiteral("Play"));
    m_counter->setText(counterText());
}

}  // namespace reelforge
