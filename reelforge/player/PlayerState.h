// What the --play window does, apart from any window system: the frame shown, playing or
// paused, the steps (which wrap around, so that playing loops as the device does), the texts
// the window shows, and which key does what. The Qt window and the Win32 one are views over
// it: they turn their keys into PlayerKey, act on the PlayerAction it names, and show what
// the state says.
#pragma once

#include <cstdint>
#include <string>

namespace reelforge {

// The keys the player answers, whatever the window system calls them.
enum class PlayerKey { Space, Left, Right, Home, End, Escape, Q, Other };

enum class PlayerAction { None, TogglePlay, StepBack, StepForward, First, Last, Close };

// Space plays or pauses, the arrows step (wrapping), Home and End go to the first and last
// frame, Escape and Q close the window.
PlayerAction actionOf(PlayerKey key);

// "PATH - reelforge": the window's title.
std::string playerTitle(const std::string& path);

class PlayerState {
public:
    // `frames` is at least 1. The player starts playing at the first frame.
    explicit PlayerState(std::uint64_t frames);

    std::uint64_t currentFrame() const { return m_current; }
    std::uint64_t frames() const { return m_frames; }
    bool playing() const { return m_playing; }

    void togglePlay() { m_playing = !m_playing; }
    // One frame on (`direction` > 0) or back, wrapping around at either end.
    void step(int direction);
    void first() { m_current = 0; }
    void last() { m_current = m_frames - 1; }
    // Does what `action` names; Close and None are the view's and leave the state as it is.
    void apply(PlayerAction action);

    // "Frame N / M", N counted from 1.
    std::string counterText() const;
    // The longest counterText() can be for this animation: the view makes room for it.
    std::string widestCounterText() const;
    // What the play button says: what a click on it does.
    std::string playButtonText() const;

private:
    std::uint64_t m_frames;
    std::uint64_t m_current = 0;
    bool m_playing = true;
};

}  // namespace reelforge
