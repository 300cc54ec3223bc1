/*
 * Shows the player's state in Qt widgets and feeds it input. Button clicks, timer ticks, public
 * calls and player keys other than the closing ones meet in act(), which changes m_state, redraws
 * if the frame moved and brings the timer and texts into line. A frame is read from the source
 * into m_words, turned into a picture in m_frame and put on the label as a pixmap; both buffers
 * are reused for the next frame.
 */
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
    // The stride is width * 4 bytes because the picture's rows are taken to follow each other
    // without padding.
    return QImage(reinterpret_cast<const uchar*>(picture.row(0)), picture.width(), picture.height(),
                  static_cast<qsizetype>(picture.width()) * 4, QImage::Format_RGB32);
}

// A key without a player meaning becomes Other, which actionOf turns into None, and handleKey then
// leaves it to Qt.
PlayerKey playerKeyOf(int key) {
    switch (key) {
        case Qt::Key_Space:
            return PlayerKey::Space;
        case Qt::Key_Left:
            return PlayerKey::Left;
        case Qt::Key_Right:
            return PlayerKey::Right;
        case Qt::Key_Home:
            return PlayerKey::Home;
        case Qt::Key_End:
            return PlayerKey::End;
        case Qt::Key_Escape:
            return PlayerKey::Escape;
        case Qt::Key_Q:
            return PlayerKey::Q;
        default:
            return PlayerKey::Other;
    }
}

}  // namespace

PlayerWindow::PlayerWindow(const ByteSource& source, std::uint64_t frames, int fps, int zoom,
                           const QString& title)
    : m_source(source),
      m_zoom(zoom),
      m_state(frames),
      m_words(kPixelCount),
      m_picture(new QLabel(this)),
      m_counter(new QLabel(this)),
      m_play(new QPushButton(this)),
      m_back(new QPushButton(QStringLiteral("< Step"), this)),
      m_forward(new QPushButton(QStringLiteral("Step >"), this)) {
    setWindowTitle(title);
    // Must come before the first showFrame, which scales the frame to the label's size.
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
    // Holds the window to the size its contents ask for, so the user cannot stretch it away from
    // the chosen zoom.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (QWidget* control : {static_cast<QWidget*>(m_play), static_cast<QWidget*>(m_back),
                             static_cast<QWidget*>(m_forward)}) {
        // Clicked with the mouse, a button still leaves the keys to the player.
        control->setFocusPolicy(Qt::NoFocus);
        control->installEventFilter(this);
    }
    // Whole milliseconds, rounded down: 30 fps gives 33. `fps` must be above zero.
    m_timer.setInterval(1000 / fps);
    // A tick is the same action as the forward button, so playback wraps from the last frame to
    // the first.
    connect(&m_timer, &QTimer::timeout, this, [this] { act(PlayerAction::StepForward); });
    connect(m_play, &QPushButton::clicked, this, [this] { act(PlayerAction::TogglePlay); });
    connect(m_back, &QPushButton::clicked, this, [this] { act(PlayerAction::StepBack); });
    connect(m_forward, &QPushButton::clicked, this, [this] { act(PlayerAction::StepForward); });
    // Drawn directly, since act() draws only when the frame changes and the first one is already
    // current.
    showFrame();
    // Also starts playback: the state begins as playing while the timer is still idle.
    updateControls();
}

QString PlayerWindow::counterText() const {
    return QString::fromStdString(m_state.counterText());
}

QImage PlayerWindow::shownImage() const {
    return m_picture->pixmap().toImage();
}

void PlayerWindow::togglePlay() {
    act(PlayerAction::TogglePlay);
}

void PlayerWindow::step(int direction) {
    act(direction > 0 ? PlayerAction::StepForward : PlayerAction::StepBack);
}

void PlayerWindow::keyPressEvent(QKeyEvent* event) {
    if (!handleKey(event->key())) {
        QWidget::keyPressEvent(event);
    }
}

bool PlayerWindow::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested first because the cast holds only for key events. Returning true keeps a
    // handled key from the button; other events and keys go on as usual.
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)->key())) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool PlayerWindow::handleKey(int key) {
    const PlayerAction action = actionOf(playerKeyOf(key));
    if (action == PlayerAction::None) {
        return false;
    }
    // Closing is done here because PlayerState::apply ignores Close.
    if (action == PlayerAction::Close) {
        close();
    } else {
        act(action);
    }
    return true;
}

void PlayerWindow::act(PlayerAction action) {
    const std::uint64_t before = m_state.currentFrame();
    m_state.apply(action);
    // Pausing, or pressing Home on the first frame, leaves the index as it was and saves reading
    // and scaling the frame again.
    if (m_state.currentFrame() != before) {
        showFrame();
    }
    updateControls();
}

void PlayerWindow::showFrame() {
    // The span has a fixed length, so m_words must keep the kPixelCount elements the constructor
    // gave it.
    const std::span<std::uint16_t, kPixelCount> words(m_words);
    readFramePixels(m_source, m_state.currentFrame(), words);
    framePicture(words, m_frame);
    const QImage image = imageOf(m_frame);
    // Whole device pixels, unblurred, at either size.
    m_picture->setPixmap(QPixmap::fromImage(
        m_zoom == 1
            ? image
            : image.scaled(m_picture->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}

void PlayerWindow::updateControls() {
    // The timer follows the state and is touched only when they differ. Calling start() on a
    // running timer would begin its interval anew, so each manual step during playback would delay
    // the next tick.
    if (m_state.playing() != m_timer.isActive()) {
        if (m_state.playing()) {
            m_timer.start();
        } else {
            m_timer.stop();
        }
    }
    m_play->setText(QString::fromStdString(m_state.playButtonText()));
    m_counter->setText(counterText());
}

}  // namespace reelforge
