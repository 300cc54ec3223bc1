// The --play window's logic, the same for the Qt and the Win32 window.
#include "PlayerState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace reelforge {
namespace {

TEST(PlayerStateTest, EachKeyHasItsAction) {
    // Escape and Q share one action, and a key without a meaning gives None, so a caller can pass
    // on whatever key it gets.
    const std::pair<PlayerKey, PlayerAction> cases[] = {
        {PlayerKey::Space, PlayerAction::TogglePlay},  {PlayerKey::Left, PlayerAction::StepBack},
        {PlayerKey::Right, PlayerAction::StepForward}, {PlayerKey::Home, PlayerAction::First},
        {PlayerKey::End, PlayerAction::Last},          {PlayerKey::Escape, PlayerAction::Close},
        {PlayerKey::Q, PlayerAction::Close},           {PlayerKey::Other, PlayerAction::None},
    };
    for (const auto& [key, action] : cases) {
        SCOPED_TRACE(static_cast<int>(key));
        EXPECT_EQ(actionOf(key), action);
    }
}

TEST(PlayerStateTest, StartsPlayingAtTheFirstFrame) {
    const PlayerState state(7);
    EXPECT_TRUE(state.playing());
    // Frames are numbered from 0 inside and from 1 in the counter's text.
    EXPECT_EQ(state.currentFrame(), 0u);
    EXPECT_EQ(state.frames(), 7u);
    EXPECT_EQ(state.counterText(), "Frame 1 / 7");
    // The button names what a press would do, not what the player is doing now.
    EXPECT_EQ(state.playButtonText(), "Pause");
}

// Each action from the frame before it, on three frames: steps wrap at both ends.
TEST(PlayerStateTest, ActionsMoveAroundTheFramesAndWrap) {
    struct Case {
        PlayerAction action;
        std::uint64_t frame;
        std::string counter;
    };
    // The rows run in order on one state and depend on each other: from frame 0 a step back wraps
    // to 2, the next goes to 1, then two steps forward give 2 and 0. Last given twice stays on 2.
    // None and Close leave the frame alone.
    const Case cases[] = {
        {PlayerAction::StepBack, 2, "Frame 3 / 3"},
        {PlayerAction::StepBack, 1, "Frame 2 / 3"},
        {PlayerAction::StepForward, 2, "Frame 3 / 3"},
        {PlayerAction::StepForward, 0, "Frame 1 / 3"},
        {PlayerAction::Last, 2, "Frame 3 / 3"},
        {PlayerAction::Last, 2, "Frame 3 / 3"},
        {PlayerAction::First, 0, "Frame 1 / 3"},
        {PlayerAction::StepForward, 1, "Frame 2 / 3"},
        {PlayerAction::None, 1, "Frame 2 / 3"},
        {PlayerAction::Close, 1, "Frame 2 / 3"},
    };
    PlayerState state(3);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        state.apply(cases[i].action);
        EXPECT_EQ(state.currentFrame(), cases[i].frame);
        EXPECT_EQ(state.counterText(), cases[i].counter);
        // Moving does not pause the player, and neither do None and Close.
        EXPECT_TRUE(state.playing());
    }
}

TEST(PlayerStateTest, OneFrameStaysWhereItIs) {
    PlayerState state(1);
    // With a single frame both wraps lead from 0 back to 0.
    for (const PlayerAction action :
         {PlayerAction::StepForward, PlayerAction::StepBack, PlayerAction::Last}) {
        state.apply(action);
        EXPECT_EQ(state.currentFrame(), 0u);
    }
    EXPECT_EQ(state.counterText(), "Frame 1 / 1");
}

TEST(PlayerStateTest, TogglePlayPausesAndResumesWithoutMovingTheFrame) {
    PlayerState state(4);
    // Off frame 0 first, so that a toggle that went back to the start would be noticed.
    state.apply(PlayerAction::StepForward);
    const std::pair<bool, std::string> after[] = {
        {false, "Play"}, {true, "Pause"}, {false, "Play"}};
    for (const auto& [playing, button] : after) {
        state.apply(PlayerAction::TogglePlay);
        EXPECT_EQ(state.playing(), playing);
        EXPECT_EQ(state.playButtonText(), button);
        EXPECT_EQ(state.currentFrame(), 1u);
    }
}

TEST(PlayerStateTest, CountsFramesPastFourBillion) {
    // More than 32 bits hold: a count cut to 32 bits would be 705032704.
    PlayerState state(std::uint64_t{5'000'000'000});
    state.apply(PlayerAction::StepBack);
    EXPECT_EQ(state.currentFrame(), std::uint64_t{4'999'999'999});
    EXPECT_EQ(state.counterText(), "Frame 5000000000 / 5000000000");
}

TEST(PlayerStateTest, TheWidestCounterHasAsManyDigitsAsTheCount) {
    // The digits are 8s, as many as the count has: 9 frames give one, 10 give two. The number
    // itself need not be a frame that exists, as with "Frame 8 / 8" for one frame.
    const std::pair<std::uint64_t, std::string> cases[] = {
        {1, "Frame 8 / 8"}, {9, "Frame 8 / 8"}, {10, "Frame 88 / 88"}, {1234, "Frame 8888 / 8888"}};
    for (const auto& [frames, widest] : cases) {
        SCOPED_TRACE(frames);
        PlayerState state(frames);
        EXPECT_EQ(state.widestCounterText(), widest);
        // On the last frame the counter is at its longest: "Frame 10 / 10" has the 13 characters
        // of "Frame 88 / 88".
        state.last();
        EXPECT_EQ(state.counterText().size(), widest.size());
    }
}

TEST(PlayerStateTest, TheTitleNamesTheFileAsGiven) {
    EXPECT_EQ(playerTitle("boot.ani"), "boot.ani - reelforge");
    // The folder stays in the title, and the UTF-8 bytes outside ASCII pass through unchanged.
    EXPECT_EQ(playerTitle("C:\\anims\\\xc3\xa9t\xc3\xa9.ani"),
              "C:\\anims\\\xc3\xa9t\xc3\xa9.ani - reelforge");
}

}  // namespace
}  // namespace reelforge
