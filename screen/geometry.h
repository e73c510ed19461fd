// Where things are on the 80x25 screen (rows and columns 1-based; a cell is 8 by 16
// pixels) and the texts that stand at fixed places.
#pragma once

namespace zor {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 400;

constexpr const char* kTitle = "住    所    録";
constexpr int kTitleRow = 2, kTitleColumn = 29, kTitleWidth = 14;
constexpr const char* kVersion = "Ver 2.50   By Q.Harubo";
constexpr int kVersionRow = 2, kVersionColumn = 55, kVersionWidth = 22;

// The lower entry form lies this many rows below the upper one.
constexpr int kUpperFormRow = 4;
constexpr int kLowerFormOffset = 10;

constexpr int kPromptRow = 23;
constexpr int kPromptLabelColumn = 12, kPromptLabelWidth = 12;
constexpr int kPromptInputColumn = 26, kPromptInputWidth = 24;

constexpr int kMessageRow = 24, kMessageColumn = 12, kMessageWidth = 60;

constexpr int kKeyBarRow = 25;
constexpr int kKeyLabelWidth = 4;
constexpr int kKeyBarColumns[10] = {7, 14, 21, 28, 35, 44, 51, 58, 65, 72};

// The library's text window.
constexpr int kTextWindowTop = 1, kTextWindowLeft = 1, kTextWindowBottom = 24,
              kTextWindowRight = 79;

// Where the console cursor waits while a screen waits for a key.
constexpr int kParkRow = 24, kParkColumn = 79;

}  // namespace zor
