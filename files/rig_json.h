#ifndef CORVANE_FILES_RIG_JSON_H
#define CORVANE_FILES_RIG_JSON_H

#include <cstddef>
#include <string>

#include "files/show_json.h"
#include "show/rig.h"

// The format version a rig file carries; a file of another version is refused.
constexpr int kRigFileVersion = 1;

// The longest rig file read: 512 fixtures with long names and channel lists stay far below it.
constexpr size_t kMaxRigFileText = size_t{16} << 20;

// The fixtures as a JSON array, each {"name", "maker", "model", "mode", "address", "channels":
// [{"name", "kind", "fine_of"}]}, fine_of the 1-based index in the same list of the channel it
// refines and left out when there is none. The form of a rig inside other JSON (a dump).
ShowJson RigToJson(const Rig& rig);

// Reads an array of the form RigToJson writes into *rig. Every field is checked and the rig as a
// whole (RigProblem): on the first fault the result is false, *rig is empty and *error names the
// fault and where it is ("fixtures[1]: fixture \"Par 2\" (3-7) overlaps ...").
bool RigFromJson(const ShowJson& fixtures, Rig* rig, std::string* error);

// The text of a rig file: {"format": "corvane-rig", "version": 1, "fixtures": [...]}.
std::string RigFileText(const Rig& rig);

// Reads the text of a rig file as RigFromJson reads its fixtures: text that is not JSON, another
// format or version, any bad field or a rig that is not valid is refused whole.
bool ParseRigFile(const std::string& text, Rig* rig, std::string* error);

// What a JSON show holds beside the show form: its rig ("rig", an array as RigToJson writes),
// and whether its 16-bit table is to be taken from the rig ("mask16": "from-rig").
struct ShowJsonRig {
    bool hasRig = false;
    Rig rig;
    bool mask16FromRig = false;
};

// The value of "mask16" that asks for the 16-bit table from the rig.
inline constexpr char kMask16FromRig[] = "from-rig";

// Takes "rig" out of the JSON show *json and reads it as RigFromJson does, its faults named
// under "rig" ("rig[1].address: ..."), and puts a table of zeros in place of "mask16":
// "from-rig", which needs a rig with fixtures. What is left is the show form for ShowFromJson.
// False with *error set on the first fault; *json is then as it was.
bool TakeRigFromShowJson(ShowJson* json, ShowJsonRig* rig, std::string* error);

// Where the rig of the show file at showPath is kept: beside it, "Bar.cvn" -> "Bar.cvn.rig".
std::string RigFilePath(const std::string& showPath);

// Writes the rig file at path through the one safe writer, keeping the file it replaces as
// "<path>~". False with *error set when it cannot be written; the old file is then as it was.
bool WriteRigFile(const Rig& rig, const std::string& path, std::string* error);

enum class RigFileRead {
    Missing,  // no file at path: the show has no rig
    Read,     // *rig holds the file's rig
    Refused,  // the file is there but is no rig: *error says why; *rig is empty
};

// Reads the rig file at path, of at most kMaxRigFileText bytes.
RigFileRead ReadRigFile(const std::string& path, Rig* rig, std::string* error);

#endif
