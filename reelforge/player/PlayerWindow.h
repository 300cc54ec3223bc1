// The window of reelforge --play: the frames at the device's size (or twice it), play and
// pause, a step either way, and a frame counter. Frames are read from the file as they are
// shown, so a long animation takes no more memory than a short one. The keys (Space, Left,
// Right, Home, End, Escape, Q) act on the player whichever of its controls has the focus.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "Ani1.h"
#include "PlayerState.h"
#include "pictures/Picture.h"

class QLabel;
class QPushButton;

namespace reelforge {

class PlayerWindow : public QWidget {
public:
    // `source` must outlive the window and hold `frames` whole frames (at least one).
    PlayerWindow(const ByteSource& source, std::uint64_t frames, int fps, int zoom,
                 const QString& title);

    std::uint64_t currentFrame() const { return m_state.currentFrame(); }
    bool playing() const { return m_state.playing(); }
    QString counterText() const;
    QPushButton* playButton() const { return m_play; }
    QPushButton* backButton() const { return m_back; }
    QPushButton* forwardButton() const { return m_forward; }
    // The frame as shown, at the window's zoom.
    QImage shownImage() const;

    void togglePlay();
    void step(int direction);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Keys sent to a control are the player's: a button would take Space as its own click
    // and the arrows as a move of the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Acts on a player key; false for any other key.
    bool handleKey(int key);
    // Does what `action` names, then shows the state.
    void act(PlayerAction action);
    void showFrame();
    void updateControls();

    const ByteSource& m_source;
    int m_zoom;
    PlayerState m_state;
    std::vector<std::uint16_t> m_words;
    pictures::Picture m_frame;
    QTimer m_timer;
    QLabel* m_picture;
    QLabel* m_counter;
    QPushButton* m_play;
    QPushButton* m_back;
    QPushButton* m_forward;
};

}  // namespace reelforge
