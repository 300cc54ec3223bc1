/*
 * Holds the player's state as a frame index and a playing flag, with no clock of its own: the view
 * turns a key into an action with actionOf, passes it to apply, and reads back the index and
 * texts. Stepping or jumping leaves the playing flag alone, so playback goes on from the new
 * frame.
 */
#include "PlayerState.h"

#include <cassert>

namespace reelforge {

PlayerAction actionOf(PlayerKey key) {
    switch (key) {
        case PlayerKey::Space:
            return PlayerAction::TogglePlay;
        case PlayerKey::Left:
            return PlayerAction::StepBack;
        case PlayerKey::Right:
            return PlayerAction::StepForward;
        case PlayerKey::Home:
            return PlayerAction::First;
        case PlayerKey::End:
            return PlayerAction::Last;
        case PlayerKey::Escape:
        case PlayerKey::Q:
            return PlayerAction::Close;
        case PlayerKey::Other:
            break;
    }
    return PlayerAction::None;
}

std::string playerTitle(const std::string& path) {
    return path + " - reelforge";
}

PlayerState::PlayerState(std::uint64_t frames) : m_frames(frames) {
    // With no frames, step would divide by zero and last() would wrap below zero.
    assert(frames > 0);
}

void PlayerState::step(int direction) {
    // Adding m_frames - 1 steps back without taking the unsigned index below zero: of 5 frames, 0
    // goes back to (0 + 4) % 5 = 4, and 4 goes on to 0. A direction of 0 counts as back.
    m_current = direction > 0 ? (m_current + 1) % m_frames : (m_current + m_frames - 1) % m_frames;
}

void PlayerState::apply(PlayerAction action) {
    switch (action) {
        case PlayerAction::TogglePlay:
            togglePlay();
            break;
        case PlayerAction::StepBack:
            step(-1);
            break;
        case PlayerAction::StepForward:
            step(1);
            break;
        case PlayerAction::First:
            first();
            break;
        case PlayerAction::Last:
            last();
            break;
        case PlayerAction::Close:
        case PlayerAction::None:
            break;
    }
}

std::string PlayerState::counterText() const {
    return "Frame " + std::to_string(m_current + 1) + " / " + std::to_string(m_frames);
}

// The frame number never has more digits than the count, so 120 frames give "Frame 888 / 888".
std::string PlayerState::widestCounterText() const {
    // As many digits as the count, each an 8: as wide as any digit in the fonts of windows.
    const std::string digits(std::to_string(m_frames).size(), '8');
    return "Frame " + digits + " / " + digits;
}

std::string PlayerState::playButtonText() const {
    return m_playing ? "Pause" : "Play";
}

}  // namespace reelforge
