/*
 * Checks that the key binding table, the key help and the KEYS section of the manual page agree.
 * Each source is turned into a set of (flags, key, command id) triples, and the sets are compared.
 * Key names from both texts go through ParseKeyName, so the two must share one spelling; the
 * page's command words are looked up in kCommands, while help lines carry their ids. On the
 * table's side, letters with modifiers are folded to capitals and the codes in kUndeliveredKeys
 * are taken out before the comparison.
 */
#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/key_bindings.h"
#include "app/key_help.h"

namespace {

using Binding = std::tuple<int, int, int>;  // flags, key, command id

// Key codes in the table that GTK produces for no key: the main-row +, - and / arrive as the
// characters '+', '-' and '/', and the KEYS section says so instead of listing them.
const int kUndeliveredKeys[] = {WXK_ADD, WXK_SUBTRACT, WXK_DIVIDE};

// The command words of the manual page and their ids. "digit" is absent because it stands for ten
// ids, which AddEntry handles itself. A command new to the page needs an entry here, or AddEntry
// reports it as unknown.
const std::map<std::string, int> kCommands = {
    {"plus", ID_KeypadPlus},        {"minus", ID_KeypadMinus},
    {"thru", ID_KeypadThru},        {"at", ID_KeypadAt},
    {"full", ID_KeypadFull},        {"enter", ID_KeypadEnter},
    {"backspace", ID_KeypadBackspace}, {"Record Step", ID_RecordStep},
    {"Add Step", ID_AddStep},       {"Delete Step", ID_DeleteStep},
    {"Clear Editor", ID_ClearEditor}, {"Merge DMX", ID_MergeDmx},
    {"View DMX", ID_ViewDmx},       {"Grab DMX", ID_GrabDmx},
    {"Export", ID_Export},          {"Import", ID_Import},
    {"Settings", ID_DeviceSettings}, {"Save", wxID_SAVE},
    {"Save As", wxID_SAVEAS},       {"Open", wxID_OPEN},
    {"New", wxID_NEW},              {"Exit", wxID_EXIT},
    {"Undo", ID_Undo},              {"Redo", ID_Redo},
    {"Play Memory", ID_PlayMemory}, {"Go", ID_Go},
    {"Cut Steps", ID_CutSteps},     {"Copy Steps", ID_CopySteps},
    {"Paste Steps", ID_PasteSteps}, {"Paste Levels", ID_PasteLevels},
    {"Insert Step", ID_InsertStep}, {"Set Times", ID_SetTimes},
    {"Move Steps Up", ID_MoveStepsUp}, {"Move Steps Down", ID_MoveStepsDown},
    {"Patch Fixtures", ID_PatchFixtures}, {"Show Fixtures", ID_ShowFixtures},
    {"Build Chase", ID_BuildChase},
};

// Keys whose code does not follow from their name. Single characters and the keypad's digits are
// worked out in ParseKeyName instead. The keypad minus is stored with one backslash, as the page's
// markup escapes it.
const std::map<std::string, int> kNamedKeys = {
    {"keypad +", WXK_NUMPAD_ADD},      {"keypad \\-", WXK_NUMPAD_SUBTRACT},
    {"keypad /", WXK_NUMPAD_DIVIDE},   {"keypad *", WXK_NUMPAD_MULTIPLY},
    {"keypad .", WXK_NUMPAD_DECIMAL},  {"keypad Enter", WXK_NUMPAD_ENTER},
    {"Return", WXK_RETURN},            {"Backspace", WXK_BACK},
    {"Space", WXK_SPACE},              {"Insert", WXK_INSERT},
    {"Up", WXK_UP},                    {"Down", WXK_DOWN},
};

// Returns at least one part: text without the separator comes back whole, and empty text gives one
// empty part, which ParseKeyName rejects.
std::vector<std::string> Split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos;) {
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    // What follows the last separator, which the loop never adds.
    parts.push_back(text.substr(start));
    return parts;
}

// The flags and key code of one key name as the manual page writes it ("Ctrl+Shift+V",
// "keypad \\-", "Alt+Up"); false when the name is not one.
bool ParseKeyName(const std::string& name, int* flags, int* code)
{
    *flags = wxACCEL_NORMAL;
    std::string key = name;
    // Passes repeat until one strips nothing, so modifiers may stand in any order: "Ctrl+Shift+V"
    // loses both prefixes in one pass, "Shift+Ctrl+V" needs a second.
    for (bool found = true; found;) {
        found = false;
        for (const auto& [prefix, flag] : {std::pair<std::string, int>{"Ctrl+", wxACCEL_CTRL},
                                           std::pair<std::string, int>{"Alt+", wxACCEL_ALT},
                                           std::pair<std::string, int>{"Shift+", wxACCEL_SHIFT}})
            if (key.rfind(prefix, 0) == 0 && key.size() > prefix.size()) {
                *flags |= flag;
                // The size check above leaves at least one character, so "Ctrl++" ends as the key
                // "+".
                key = key.substr(prefix.size());
                found = true;
            }
    }
    // From the most specific form to the least. "keypad 7" has 8 characters with the digit at
    // index 7, giving WXK_NUMPAD0 + 7. A single character is its own code, so "V" gives the
    // capital's code; this is why the tests fold the table's letters.
    if (kNamedKeys.count(key))
        *code = kNamedKeys.at(key);
    else if (key.rfind("keypad ", 0) == 0 && key.size() == 8 && std::isdigit(key[7]))
        *code = WXK_NUMPAD0 + (key[7] - '0');
    else if (key.size() == 1)
        *code = static_cast<unsigned char>(key[0]);
    else
        return false;
    return true;
}

// Adds the bindings of one KEYS entry: its key names and its command.
void AddEntry(const std::string& keys, const std::string& command, std::set<Binding>& bindings)
{
    const bool digits = command == "digit";
    // Guards the kCommands.at() below, which would throw for an unknown word.
    ASSERT_TRUE(digits || kCommands.count(command)) << "unknown command \"" << command << "\"";
    for (const std::string& name : Split(keys, ", ")) {
        SCOPED_TRACE("key \"" + name + "\" of " + command);
        if (name == "0 to 9" || name == "keypad 0 to 9") {
            ASSERT_TRUE(digits);
            // A range stands for ten bindings and relies on consecutive ids: "keypad 0 to 9" binds
            // WXK_NUMPAD0 + 3 to ID_KeypadDigit0 + 3.
            const int zero = name[0] == '0' ? int{'0'} : int{WXK_NUMPAD0};
            for (int d = 0; d <= 9; ++d)
                bindings.emplace(wxACCEL_NORMAL, zero + d, ID_KeypadDigit0 + d);
            continue;
        }
        // Under "digit" only the two ranges are accepted, since a single key would not say which
        // of the ten ids it means.
        ASSERT_FALSE(digits);
        const int id = kCommands.at(command);
        int flags = 0;
        int code = 0;
        if (ParseKeyName(name, &flags, &code))
            bindings.emplace(flags, code, id);
        else
            FAIL() << "unknown key name";
    }
}

// The bindings that the KEYS section of the manual page lists.
std::set<Binding> ManualPageKeys()
{
    std::ifstream in(CORVANE_SOURCE_DIR "/packaging/man/corvane-editor.h2m");
    EXPECT_TRUE(in) << "cannot read the manual page's sections";
    std::vector<std::string> lines;
    bool inKeys = false;
    for (std::string line; std::getline(in, line);) {
        // A line that starts with a bracket opens a section, so KEYS ends at the next one; the
        // heading lines themselves are not kept.
        if (!line.empty() && line[0] == '[')
            inKeys = line == "[KEYS]";
        else if (inKeys)
            lines.push_back(line);
    }
    std::set<Binding> bindings;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != ".TP")
            continue;
        // An entry is three lines; the description after them is passed over because the loop
        // looks only for the next .TP.
        EXPECT_TRUE(i + 2 < lines.size() && lines[i + 1].rfind(".B ", 0) == 0 &&
                    lines[i + 2].rfind(".I ", 0) == 0 && lines[i + 2].back() == ':')
            << "entry at KEYS line " << i + 1 << " is not .TP, .B keys, .I command:";
        // EXPECT does not leave the function, so a .TP too near the end must stop here before i +
        // 2 is indexed.
        if (i + 2 >= lines.size())
            break;
        // Drops ".I " in front and the colon behind: ".I Save As:" has 11 characters, and the 7
        // from index 3 are "Save As".
        const std::string command = lines[i + 2].substr(3, lines[i + 2].size() - 4);
        // A fatal failure inside AddEntry ends that call alone, so the remaining entries are still
        // read.
        AddEntry(lines[i + 1].substr(3), command, bindings);
    }
    return bindings;
}

TEST(KeyTable, PlainKeysFirstThenTheCtrlFileAndEditCommandsThenAlt)
{
    // 18 bindings carry modifiers, against 17 commands in the two sets below, as a command may
    // have more than one key. A new binding with a modifier changes this number.
    ASSERT_EQ(kKeyBindingCount, kPlainKeyCount + 18);
    for (size_t i = 0; i < kKeyBindingCount; ++i)
        EXPECT_EQ(kKeyBindings[i].flags == wxACCEL_NORMAL, i < kPlainKeyCount) << "entry " << i;
    const std::set<int> ctrlCommands = {wxID_SAVE,    wxID_SAVEAS,  wxID_OPEN,     wxID_NEW,
                                        wxID_EXIT,    ID_Undo,      ID_Redo,       ID_CutSteps,
                                        ID_CopySteps, ID_PasteSteps, ID_PasteLevels, ID_SetTimes,
                                        ID_PatchFixtures, ID_ShowFixtures,
                                        ID_BuildChase};
    const std::set<int> altCommands = {ID_MoveStepsUp, ID_MoveStepsDown};
    bool altSeen = false;
    for (const KeyBinding& binding : kKeyBindings) {
        const bool alt = (binding.flags & wxACCEL_ALT) != 0;
        // Compared both ways: a command in the set bound without Ctrl fails just as a Ctrl key for
        // a command outside it does.
        EXPECT_EQ(ctrlCommands.count(binding.id) == 1, (binding.flags & wxACCEL_CTRL) != 0)
            << "key " << binding.key;
        EXPECT_EQ(altCommands.count(binding.id) == 1, alt) << "key " << binding.key;
        EXPECT_TRUE(alt || !altSeen) << "key " << binding.key << " after the Alt keys";
        altSeen = altSeen || alt;
    }
    // Insert Step is the Insert key of the main block alone: the keypad's Insert is its 0.
    const auto insert = std::find_if(std::begin(kKeyBindings), std::end(kKeyBindings),
                                     [](const KeyBinding& b) { return b.id == ID_InsertStep; });
    ASSERT_NE(insert, std::end(kKeyBindings));
    EXPECT_EQ(insert->key, WXK_INSERT);
    // The entry found above already counts as the one match. A second key for Insert Step, or any
    // use of the keypad's Insert, would make it two.
    EXPECT_EQ(std::count_if(std::begin(kKeyBindings), std::end(kKeyBindings),
                            [](const KeyBinding& b) {
                                return b.id == ID_InsertStep || b.key == WXK_NUMPAD_INSERT;
                            }),
              1);
}

// Parses the help lines back into bindings and compares them with the table, so a key that is
// missing, extra or spelt differently fails.
TEST(KeyTable, HelpNamesEveryKeyAsTheManualPageDoesAndEveryCommandWithItsWords)
{
    std::set<Binding> named;
    for (const KeyHelpLine& line : KeyHelpLines()) {
        SCOPED_TRACE(line.keys);
        // Fatal, because the lines below dereference command.
        ASSERT_NE(line.command, nullptr) << "command " << line.id << " has no words";
        EXPECT_EQ(line.command->id, line.id);
        EXPECT_STRNE(line.command->name, "");
        EXPECT_STRNE(line.command->does, "");
        if (line.id == ID_KeypadDigit0) {
            // The digits' line names them as the manual page does.
            EXPECT_EQ(line.keys, "0 to 9, keypad 0 to 9");
            for (int d = 0; d <= 9; ++d) {
                named.emplace(wxACCEL_NORMAL, '0' + d, ID_KeypadDigit0 + d);
                named.emplace(wxACCEL_NORMAL, WXK_NUMPAD0 + d, ID_KeypadDigit0 + d);
            }
            continue;
        }
        for (const std::string& name : Split(line.keys, ", ")) {
            int flags = 0;
            int code = 0;
            // Help shows a plain minus, so it is put into the page's escaped form, the only one
            // kNamedKeys holds.
            ASSERT_TRUE(ParseKeyName(name == "keypad -" ? "keypad \\-" : name, &flags, &code))
                << "\"" << name << "\" is not written as the manual page writes keys";
            // emplace reports whether the triple was new, which catches a key named twice for one
            // command.
            EXPECT_TRUE(named.emplace(flags, code, line.id).second) << name << " twice";
        }
    }
    // Every key that works is there, and nothing else.
    std::set<Binding> table;
    for (const KeyBinding& binding : kKeyBindings)
        if (std::find(std::begin(kUndeliveredKeys), std::end(kUndeliveredKeys), binding.key) ==
            std::end(kUndeliveredKeys))
            table.emplace(binding.flags, binding.flags == wxACCEL_NORMAL
                                             ? binding.key
                                             : std::toupper(binding.key),
                          binding.id);
    EXPECT_EQ(named, table);
}

// Compares the page with the table in both directions, so a binding added or removed on one side
// alone fails.
TEST(KeyTable, ManualPageListsEveryKeyThatWorks)
{
    std::set<Binding> table;
    for (const KeyBinding& binding : kKeyBindings) {
        int key = binding.key;
        // Letters with Ctrl match in either case; the manual page writes them in capitals.
        if (binding.flags != wxACCEL_NORMAL)
            key = std::toupper(key);
        table.emplace(binding.flags, key, binding.id);
    }
    // The codes must still be in the table: the check keeps kUndeliveredKeys from going stale, and
    // erasing end() would be undefined.
    for (int undelivered : kUndeliveredKeys) {
        const auto it = std::find_if(table.begin(), table.end(), [&](const Binding& b) {
            return std::get<1>(b) == undelivered;
        });
        ASSERT_NE(it, table.end()) << "key code " << undelivered << " is no longer in the table";
        table.erase(it);
    }

    const std::set<Binding> manual = ManualPageKeys();
    // Two loops and not one comparison of the sets, so that each differing key is reported by
    // itself, with the side that lacks it.
    for (const Binding& b : table)
        EXPECT_TRUE(manual.count(b)) << "the manual page lacks key " << std::get<1>(b)
                                     << " with flags " << std::get<0>(b) << " for command "
                                     << std::get<2>(b);
    for (const Binding& b : manual)
        EXPECT_TRUE(table.count(b)) << "the manual page lists key " << std::get<1>(b)
                                    << " with flags " << std::get<0>(b) << " for command "
                                    << std::get<2>(b) << ", which the table does not bind";
}

}  // namespace
