#ifndef CORVANE_FILES_INPUT_FILE_H
#define CORVANE_FILES_INPUT_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/types.h>

// How a read with ReadInputFile ended.
enum class InputResult {
    Read,        // data holds the bytes read; a file shorter than the limit gives fewer
    CannotOpen,  // the file could not be opened: error holds the reason
    NotAFile,    // a folder, named pipe, socket or device: what names it
    TooLarge,    // the whole file was asked for and it is longer than the limit
    CannotRead,  // the file was opened but reading it failed: error holds the reason
};

// Whether a file longer than the limit is read in part or refused.
enum class InputLimit { FirstBytes, WholeFile };

struct InputFile {
    InputResult result = InputResult::CannotOpen;
    std::string data;
    uint64_t size = 0;  // the file's length when it was opened
    int error = 0;      // errno for CannotOpen and CannotRead
    std::string what;   // for NotAFile: "a folder", "a named pipe", "a socket", ...
};

// What a file that is not a regular one is, for a message: "a folder", "a named pipe", "a
// socket", "a character device", "a block device".
const char* KindOfFile(mode_t mode);

// Reads at most limit bytes from the start of the file at path, which must be a regular file.
// The file is opened without waiting, so a named pipe without a writer or a terminal does not
// block, and anything but a regular file is refused before a byte is read: reading a pipe or a
// device could wait forever or never end. With InputLimit::WholeFile a file longer than limit is
// refused before it is read (and when it grows past the limit while being read).
InputFile ReadInputFile(const std::string& path, size_t limit, InputLimit mode);

// Why the file could not be read, in a few words that follow its name in a message: "is a named
// pipe, not a file", "cannot open: No such file or directory", "is too large: N bytes, more than
// limit"; empty when it was read.
std::string InputProblem(const InputFile& input, size_t limit);

#endif
