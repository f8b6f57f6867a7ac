// The editor's size in pixels: the base (smallest) size, whose coordinates the layout is
// written in, and the largest, three times the base.
#pragma once

constexpr int kEditorBaseWidth = 872;
constexpr int kEditorBaseHeight = 632;
constexpr int kEditorMaxWidth = 3 * kEditorBaseWidth;
constexpr int kEditorMaxHeight = 3 * kEditorBaseHeight;
