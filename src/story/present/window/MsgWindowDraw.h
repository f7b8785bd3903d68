#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "story/present/window/MessageWindow.h"

struct VirtualScreen;

// Screens by code: 0 previous, 1 scene layer, 2 next scene, 3 composed screen.
enum : int { kScreenPrev = 0, kScreenScene = 1, kScreenNext = 2, kScreenComposed = 3 };
VirtualScreen* MsgScreen(int code);

// Restore (with the name plate's rectangle, whose picture comes with a speaker's name), frame at
// the opacity setting, system buttons with hints.
void DrawMessageWindowFrame(int source, const MessageWindow& window, int destination);
// Rebuilds the layers first when the windows were taken off the picture; draws the frame from
// source onto the composed screen; with publish 1 publishes the window (or the whole picture
// after a rebuild).
void RedrawMessageWindow(const MessageWindow& window, int source, int publish);
// Restores the plate rectangle from source (null: the scene layer while a screen wave runs,
// else the previous screen).
void RestoreNamePlate(const MessageWindow& window, VirtualScreen* destination, VirtualScreen* source);
// RestoreNamePlate, then the plate picture blended over it at the opacity setting.
void DrawNamePlate(const MessageWindow& window, VirtualScreen* destination, VirtualScreen* source);
// One cell of a button or hint picture at (x, y).
void DrawWindowPart(const GrpImage& part, int x, int y, int cell, int cellRowsMinus1, VirtualScreen* destination,
                    VirtualScreen* source);
// Restores a rectangle (x, y, w, h) inside the current window: the clean scene layer under it,
// then that part of the current window's frame.
void RedrawMsgWindowPart(const int rect[4], VirtualScreen* destination);
// Rebuilds the current window's text from text (null: the page buffer).
void MsgRedrawWindowText(const char* text, int publish);

// The window layer's own picture drawer (the default of IMsgScene::DrawSprite): formats 24 and
// 32 blend by their alpha times alpha / 255, formats 8 and -8 through their palette (with the
// alpha plane for -8).
void MsgDrawPicture(const GrpImage& image, int cell, int cellRows, int x, int y, VirtualScreen* dst, int alpha,
                    const int* clip);
// The opacity setting as an alpha level.
int MsgOpacityAlpha();
