#ifndef CORVANE_APP_KEY_BINDINGS_H
#define CORVANE_APP_KEY_BINDINGS_H

#include <cstddef>

#include <wx/accel.h>
#include <wx/defs.h>

#include "app/command_ids.h"

// One entry of the main window's accelerator table.
struct KeyBinding {
    // Modifier bits joined with |, so Ctrl+Shift+S needs both wxACCEL_CTRL and wxACCEL_SHIFT;
    // wxACCEL_NORMAL means no modifier.
    int flags;
    // A character or a WXK_ code. The number pad has codes of its own, hence the second row for
    // each digit.
    int key;
    int id;
};

// The main window's keys: the keypad of the command line, the single-letter commands and Insert,
// none with a modifier, then the file and edit commands that every desktop program has on Ctrl,
// then the steps moved with Alt and the arrow keys. Help > Keys lists this table.
inline constexpr KeyBinding kKeyBindings[] = {
    {wxACCEL_NORMAL, '0', ID_KeypadDigit0 + 0}, {wxACCEL_NORMAL, WXK_NUMPAD0, ID_KeypadDigit0 + 0},
    {wxACCEL_NORMAL, '1', ID_KeypadDigit0 + 1}, {wxACCEL_NORMAL, WXK_NUMPAD1, ID_KeypadDigit0 + 1},
    {wxACCEL_NORMAL, '2', ID_KeypadDigit0 + 2}, {wxACCEL_NORMAL, WXK_NUMPAD2, ID_KeypadDigit0 + 2},
    {wxACCEL_NORMAL, '3', ID_KeypadDigit0 + 3}, {wxACCEL_NORMAL, WXK_NUMPAD3, ID_KeypadDigit0 + 3},
    {wxACCEL_NORMAL, '4', ID_KeypadDigit0 + 4}, {wxACCEL_NORMAL, WXK_NUMPAD4, ID_KeypadDigit0 + 4},
    {wxACCEL_NORMAL, '5', ID_KeypadDigit0 + 5}, {wxACCEL_NORMAL, WXK_NUMPAD5, ID_KeypadDigit0 + 5},
    {wxACCEL_NORMAL, '6', ID_KeypadDigit0 + 6}, {wxACCEL_NORMAL, WXK_NUMPAD6, ID_KeypadDigit0 + 6},
    {wxACCEL_NORMAL, '7', ID_KeypadDigit0 + 7}, {wxACCEL_NORMAL, WXK_NUMPAD7, ID_KeypadDigit0 + 7},
    {wxACCEL_NORMAL, '8', ID_KeypadDigit0 + 8}, {wxACCEL_NORMAL, WXK_NUMPAD8, ID_KeypadDigit0 + 8},
    {wxACCEL_NORMAL, '9', ID_KeypadDigit0 + 9}, {wxACCEL_NORMAL, WXK_NUMPAD9, ID_KeypadDigit0 + 9},
    {wxACCEL_NORMAL, WXK_ADD, ID_KeypadPlus},
    {wxACCEL_NORMAL, WXK_NUMPAD_ADD, ID_KeypadPlus},
    {wxACCEL_NORMAL, WXK_SUBTRACT, ID_KeypadMinus},
    {wxACCEL_NORMAL, WXK_NUMPAD_SUBTRACT, ID_KeypadMinus},
    {wxACCEL_NORMAL, 't', ID_KeypadThru},
    {wxACCEL_NORMAL, WXK_DIVIDE, ID_KeypadThru},
    {wxACCEL_NORMAL, WXK_NUMPAD_DIVIDE, ID_KeypadThru},
    {wxACCEL_NORMAL, '\'', ID_KeypadAt},
    {wxACCEL_NORMAL, '@', ID_KeypadAt},
    {wxACCEL_NORMAL, WXK_NUMPAD_MULTIPLY, ID_KeypadAt},
    {wxACCEL_NORMAL, 'f', ID_KeypadFull},
    {wxACCEL_NORMAL, WXK_NUMPAD_DECIMAL, ID_KeypadFull},
    {wxACCEL_NORMAL, WXK_RETURN, ID_KeypadEnter},
    {wxACCEL_NORMAL, WXK_NUMPAD_ENTER, ID_KeypadEnter},
    {wxACCEL_NORMAL, WXK_BACK, ID_KeypadBackspace},
    {wxACCEL_NORMAL, 'r', ID_RecordStep},
    {wxACCEL_NORMAL, 'a', ID_AddStep},
    {wxACCEL_NORMAL, 'd', ID_DeleteStep},
    {wxACCEL_NORMAL, 'c', ID_ClearEditor},
    {wxACCEL_NORMAL, 'm', ID_MergeDmx},
    {wxACCEL_NORMAL, 'v', ID_ViewDmx},
    {wxACCEL_NORMAL, 'g', ID_GrabDmx},
    {wxACCEL_NORMAL, 'e', ID_Export},
    {wxACCEL_NORMAL, 'i', ID_Import},
    {wxACCEL_NORMAL, 's', ID_DeviceSettings},
    {wxACCEL_NORMAL, 'p', ID_PlayMemory},
    {wxACCEL_NORMAL, WXK_SPACE, ID_Go},
    // Not the keypad's Insert: that key is the keypad's 0 with Num Lock off.
    {wxACCEL_NORMAL, WXK_INSERT, ID_InsertStep},
    {wxACCEL_CTRL, 'S', wxID_SAVE},
    {wxACCEL_CTRL | wxACCEL_SHIFT, 'S', wxID_SAVEAS},
    {wxACCEL_CTRL, 'O', wxID_OPEN},
    {wxACCEL_CTRL, 'N', wxID_NEW},
    {wxACCEL_CTRL, 'Q', wxID_EXIT},
    {wxACCEL_CTRL, 'Z', ID_Undo},
    {wxACCEL_CTRL | wxACCEL_SHIFT, 'Z', ID_Redo},
    {wxACCEL_CTRL, 'Y', ID_Redo},
    {wxACCEL_CTRL, 'X', ID_CutSteps},
    {wxACCEL_CTRL, 'C', ID_CopySteps},
    {wxACCEL_CTRL, 'V', ID_PasteSteps},
    {wxACCEL_CTRL | wxACCEL_SHIFT, 'V', ID_PasteLevels},
    {wxACCEL_CTRL, 'T', ID_SetTimes},
    {wxACCEL_CTRL, 'K', ID_PatchFixtures},
    {wxACCEL_CTRL | wxACCEL_SHIFT, 'K', ID_ShowFixtures},
    {wxACCEL_CTRL, 'B', ID_BuildChase},
    {wxACCEL_ALT, WXK_UP, ID_MoveStepsUp},
    {wxACCEL_ALT, WXK_DOWN, ID_MoveStepsDown},
};

inline constexpr std::size_t kKeyBindingCount = sizeof kKeyBindings / sizeof kKeyBindings[0];
// The entries without a modifier come first; the Ctrl entries, then the Alt entries follow them.
inline constexpr std::size_t kPlainKeyCount = 48;

#endif
