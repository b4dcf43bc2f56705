/*
 * Builds the lines of key help from two constant tables. KeyHelpLines walks kKeyBindings in order,
 * has KeyName spell each binding, and gathers the spellings by command id, so a command bound to
 * several keys still gets one line. HelpOf attaches the words from kCommandHelp, and the lines
 * returned keep pointers into that table. Nothing else is kept between calls, so every call builds
 * the list anew.
 */
#include "app/key_help.h"

#include <cctype>

namespace {

// The words of the commands that have keys, as the KEYS section of the manual page has them.
const CommandHelp kCommandHelp[] = {
    {ID_KeypadDigit0, "digit", "a channel number or a level; the keypad digits need Num Lock on"},
    {ID_KeypadPlus, "plus", "add the next channels; after @, raise the level"},
    {ID_KeypadMinus, "minus", "leave out the next channels; after @, lower the level"},
    {ID_KeypadThru, "thru", "the channels from the number before to the number after"},
    {ID_KeypadAt, "at", "the level follows"},
    {ID_KeypadFull, "full", "100 %, and the line runs at once"},
    {ID_KeypadEnter, "enter", "run the command line"},
    {ID_KeypadBackspace, "backspace", "take back the last key of the command line"},
    {ID_RecordStep, "Record Step", "store the editor's levels as the current step"},
    {ID_AddStep, "Add Step", "store them as a new step after the last one"},
    {ID_DeleteStep, "Delete Step", "delete the selected step (asks first)"},
    {ID_ClearEditor, "Clear Editor", "all editor levels to 0, no channel selected"},
    {ID_MergeDmx, "Merge DMX", "mix the controller's live levels into what is sent"},
    {ID_ViewDmx, "View DMX", "show the Device DMX pane again"},
    {ID_GrabDmx, "Grab DMX", "take the controller's live levels into the editor"},
    {ID_Export, "Export", "write the whole show into the controller"},
    {ID_Import, "Import", "replace the whole show with the controller's"},
    {ID_DeviceSettings, "Settings", "the controller's options"},
    {ID_PlayMemory, "Play Memory", "play the memory shown from its selected step; again to end"},
    {ID_Go, "Go", "go on after a step with STOP or OFF while a memory plays"},
    {ID_InsertStep, "Insert Step",
     "store the editor's levels as a new step before the selected one; the later steps move down"},
    {wxID_SAVE, "Save", "save the show (asks for a name the first time)"},
    {wxID_SAVEAS, "Save As", "save the show under a new name"},
    {wxID_OPEN, "Open", "open a show file (asks first when the show has changed)"},
    {wxID_NEW, "New", "start an empty show (asks first when the show has changed)"},
    {wxID_EXIT, "Exit", "close the editor (asks first when the show has changed)"},
    {ID_Undo, "Undo", "take back the last change to the show"},
    {ID_Redo, "Redo", "make the change taken back again"},
    {ID_CutSteps, "Cut Steps", "copy the selected steps to the clipboard and delete them"},
    {ID_CopySteps, "Copy Steps", "copy the selected steps to the clipboard, as JSON text"},
    {ID_PasteSteps, "Paste Steps",
     "put the clipboard's steps before the first selected step, or after the last"},
    {ID_PasteLevels, "Paste Levels",
     "the first clipboard step's levels into the editor's selected channels"},
    {ID_SetTimes, "Set Times", "change the fade and the duration of the selected steps"},
    {ID_PatchFixtures, "Patch Fixtures", "patch fixtures from the fixture library into the rig"},
    {ID_ShowFixtures, "Show Fixtures", "show or hide the Fixtures pane"},
    {ID_MoveStepsUp, "Move Steps Up", "move the selected steps one place up"},
    {ID_MoveStepsDown, "Move Steps Down", "move the selected steps one place down"},
    {ID_BuildChase, "Build Chase",
     "build a chase over the editor's selected channels into a memory, with a preview"},
};

// Null sends KeyName on to its own rules for digits and characters. Space has a name here because
// a bare blank would be unreadable in a list of keys.
const char* NamedKey(int key)
{
    switch (key) {
    case WXK_NUMPAD_ADD: return "keypad +";
    case WXK_NUMPAD_SUBTRACT: return "keypad -";
    case WXK_NUMPAD_DIVIDE: return "keypad /";
    case WXK_NUMPAD_MULTIPLY: return "keypad *";
    case WXK_NUMPAD_DECIMAL: return "keypad .";
    case WXK_NUMPAD_ENTER: return "keypad Enter";
    case WXK_RETURN: return "Return";
    case WXK_BACK: return "Backspace";
    case WXK_SPACE: return "Space";
    case WXK_INSERT: return "Insert";
    case WXK_UP: return "Up";
    case WXK_DOWN: return "Down";
    default: return nullptr;
    }
}

// Relies on the ten digit ids being consecutive. An id of another command placed among them would
// be folded into the digits' help line.
bool IsDigit(int id)
{
    return id >= ID_KeypadDigit0 && id <= ID_KeypadDigit0 + 9;
}

}  // namespace

std::string KeyName(const KeyBinding& binding)
{
    const int key = binding.key;
    // Tested before the modifiers, so these codes give an empty name whatever their flags.
    // KeyHelpLines takes the empty name as the sign to skip the binding.
    if (key == WXK_ADD || key == WXK_SUBTRACT || key == WXK_DIVIDE)
        return {};
    std::string name;
    // The modifiers are written in this fixed order, however the flags were combined in the table.
    if (binding.flags & wxACCEL_CTRL)
        name += "Ctrl+";
    if (binding.flags & wxACCEL_ALT)
        name += "Alt+";
    if (binding.flags & wxACCEL_SHIFT)
        name += "Shift+";
    // Has to come before the numeric fallback at the end, which would write Return as "key 13" and
    // Space as "key 32".
    if (const char* named = NamedKey(key))
        return name + named;
    // Counts from the code of keypad 0: WXK_NUMPAD7 is 7 above it, so '0' + 7 gives "keypad 7".
    if (key >= WXK_NUMPAD0 && key <= WXK_NUMPAD9)
        return name + "keypad " + static_cast<char>('0' + key - WXK_NUMPAD0);
    // Codes 33 to 126 are the printable ASCII characters without the space, so the cast to char
    // loses nothing.
    if (key > ' ' && key < 127) {
        // A letter with a modifier matches in either case; it is written as a capital.
        const char typed = static_cast<char>(key);
        // 'r' without flags stays "r", while 'v' with Ctrl and Shift becomes "Ctrl+Shift+V".
        // Digits and punctuation pass through toupper unchanged.
        return name + (binding.flags == wxACCEL_NORMAL
                           ? typed
                           : static_cast<char>(std::toupper(static_cast<unsigned char>(typed))));
    }
    // A key without a name still appears, with its code; an empty result would make KeyHelpLines
    // drop it.
    return name + "key " + std::to_string(key);
}

// The result points into a constant table, so it stays valid for the whole run and is not the
// caller's to free.
const CommandHelp* HelpOf(int id)
{
    for (const CommandHelp& help : kCommandHelp)
        if (help.id == id)
            return &help;
    return nullptr;
}

std::vector<KeyHelpLine> KeyHelpLines()
{
    std::vector<KeyHelpLine> lines;
    for (const KeyBinding& binding : kKeyBindings) {
        const std::string name = KeyName(binding);
        if (name.empty())
            continue;
        // The ten digits are one line, "0 to 9, keypad 0 to 9", as on the manual page.
        const bool digit = IsDigit(binding.id);
        const int id = digit ? ID_KeypadDigit0 : binding.id;
        KeyHelpLine* line = nullptr;
        // At most one line can match, because a line is added only when this search finds none for
        // the id.
        for (KeyHelpLine& existing : lines)
            if (existing.id == id)
                line = &existing;
        if (!line) {
            // The pointer is taken after push_back, which may move the lines, and is not used
            // beyond this pass of the loop.
            lines.push_back({id, {}, HelpOf(id)});
            line = &lines.back();
        }
        // Digits 1 to 9 add no text, since the binding of digit 0 speaks for all ten: its "0"
        // becomes "0 to 9". They are skipped only after the line exists, so its place is that of
        // the first digit bound.
        if (digit && binding.id != ID_KeypadDigit0)
            continue;
        line->keys += (line->keys.empty() ? "" : ", ") + name + (digit ? " to 9" : "");
    }
    return lines;
}
