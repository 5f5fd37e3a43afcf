#pragma once

#include <chrono>

namespace Dravelin::ViewModel {
class MediaStackListViewModel;
}

/// What a drag of the stack list's scroll bar from the top to the bottom cost the window's thread.
struct DragFigures
{
    /// The longest time in which a timer of that thread that fires every millisecond could not.
    double longestStallMs = 0;
    /// The stalls longer than `slowAnswerMs`.
    int slowAnswers = 0;
};

/// A stall that a user sees as a stutter: a frame of a screen that draws 50 times a second.
inline constexpr double slowAnswerMs = 20;

/// Shows the window's list of stacks over `list` in a window of its own, as the main window shows it, and drags its
/// scroll bar with the mouse from the top to the bottom in `moves` steps, one every `moveInterval`.
DragFigures dragScrollBar(Dravelin::ViewModel::MediaStackListViewModel& list, int moves,
                          std::chrono::milliseconds moveInterval);
