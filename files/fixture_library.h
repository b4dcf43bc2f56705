#ifndef CORVANE_FILES_FIXTURE_LIBRARY_H
#define CORVANE_FILES_FIXTURE_LIBRARY_H

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "show/fixture_definition.h"

// The largest definition file read; the biggest one shipped is about 70 KiB.
constexpr std::size_t kMaxFixtureFileBytes = 4 * 1024 * 1024;

// The most channels a mode may have: one universe.
constexpr std::size_t kMaxModeChannels = 512;

// A file of a fixture folder that gave no definition, and why.
struct FixtureProblem {
    std::string path;
    std::string reason;
};

// Reads one QLC+ fixture definition (.qxf) from its bytes. The maker and model are the file's
// own; every mode's channels come in the mode's order with their kinds, fine flags, heads and
// fine links. False, with *problem saying why in a few words, for anything that is not a usable
// definition: not well-formed XML (a truncated file too), a document type that declares
// entities, no mode, a mode naming a channel the file does not define, a mode of more than 512
// channels, an empty name, a capability whose Min is above its Max or outside 0..255.
bool ReadFixtureDefinition(const char* data, std::size_t size, FixtureDefinition* definition,
                           std::string* problem);

// The folders definitions are read from, a later one winning for the same maker and model:
// QLC+'s system folder, QLC+'s user folder and the editor's own folder below $XDG_DATA_HOME
// (~/.local/share when that is unset or not absolute). A folder below the home is left out when
// HOME is not set.
std::vector<std::string> DefaultFixtureFolders();

// The fixture definitions of a list of folders (and their subfolders), each .qxf file read once,
// when the library is first asked, and kept. Bad files are skipped and listed with their reason;
// they never stop the rest. Safe to ask from several threads.
class FixtureLibrary {
public:
    explicit FixtureLibrary(std::vector<std::string> folders);

    const std::vector<std::string>& Folders() const { return m_folders; }

    // Every definition, one per maker and model, sorted by maker and then model (ignoring case).
    const std::vector<FixtureDefinition>& Definitions() const;

    // The files skipped and the folders that could not be read, in the order met.
    const std::vector<FixtureProblem>& Problems() const;

    // The number of .qxf files found in all folders; 0 means there is no library at all.
    std::size_t FilesFound() const;

    // The definition of exactly this maker and model, or null.
    const FixtureDefinition* Find(std::string_view maker, std::string_view model) const;

    // The definitions whose maker and model together hold every word of text, ignoring case, in
    // the order of Definitions(); an empty text matches every one.
    std::vector<const FixtureDefinition*> Search(std::string_view text) const;

private:
    void Load() const;

    std::vector<std::string> m_folders;
    mutable std::once_flag m_loaded;
    mutable std::vector<FixtureDefinition> m_definitions;
    mutable std::vector<std::string> m_searchKeys;  // "maker model" in lower case, per definition
    mutable std::vector<FixtureProblem> m_problems;
    mutable std::size_t m_filesFound = 0;
};

// The library of DefaultFixtureFolders(), the one the programs use, loaded on first use.
const FixtureLibrary& InstalledFixtureLibrary();

#endif
