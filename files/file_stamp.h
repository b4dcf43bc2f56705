#ifndef CORVANE_FILES_FILE_STAMP_H
#define CORVANE_FILES_FILE_STAMP_H

#include <cstdint>
#include <string>

// One state of a file on disk: which file it is (device and inode), its size and when it was
// last modified, to the nanosecond. Another program's save changes it (a save by rename gives a
// new inode, one in place a new time), so a stamp taken when a show was loaded or saved tells
// whether anyone wrote the file since.
struct FileStamp {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;

    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// The stamp of the file at path, following links; exists is false when there is none.
FileStamp StampOfFile(const std::string& path);

// A stamp as one line of text ("device inode size seconds nanoseconds"), and back; an empty text
// stands for a file that does not exist. StampFromText is false for any other text.
std::string StampText(const FileStamp& stamp);
bool StampFromText(const std::string& text, FileStamp* stamp);

#endif
