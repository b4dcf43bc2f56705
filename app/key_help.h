#ifndef CORVANE_APP_KEY_HELP_H
#define CORVANE_APP_KEY_HELP_H

#include <string>
#include <vector>

#include "app/key_bindings.h"

// The name of a key of the key table as Help > Keys and the manual page write it: "r",
// "Ctrl+Shift+V", "keypad +", "Alt+Up". Empty for the key codes of the table that no key on
// GTK produces (the main-row +, - and /, which arrive as characters).
std::string KeyName(const KeyBinding& binding);

// A command bound to keys: its name and what it does, in a few words.
struct CommandHelp {
    int id;
    const char* name;
    const char* does;
};

// The name and words of the command id, or null for a command without them (the digits have
// theirs under ID_KeypadDigit0 alone).
const CommandHelp* HelpOf(int id);

// One line of Help > Keys: the keys of one command, in the key table's order.
struct KeyHelpLine {
    int id;
    std::string keys;               // separated by ", "
    const CommandHelp* command;     // null for a command without words
};

// Every command of the key table with its keys, in the order the table first binds each; the
// keys no key produces are left out. The ten digits are one line, "0 to 9, keypad 0 to 9", under
// ID_KeypadDigit0.
std::vector<KeyHelpLine> KeyHelpLines();

#endif
