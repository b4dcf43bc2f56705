/*
 * Takes a fingerprint of a file with stat, compares two of them and carries one through text.
 * StampOfFile fills all fields from a single stat call, so they belong to one moment.
 * StampFromText reads the numbers in the order StampText writes them.
 */
#include "files/file_stamp.h"

#include <sstream>

#include <sys/stat.h>

bool FileStamp::operator==(const FileStamp& other) const
{
    // Without a file the other fields mean nothing: two missing files are equal, a missing and an
    // existing one differ.
    if (!exists || !other.exists)
        return exists == other.exists;
    return device == other.device && inode == other.inode && size == other.size &&
           modifiedSeconds == other.modifiedSeconds &&
           modifiedNanoseconds == other.modifiedNanoseconds;
}

FileStamp StampOfFile(const std::string& path)
{
    FileStamp stamp;
    struct stat info;
    // Any failure of stat, not only a missing file, gives a stamp with exists false.
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = static_cast<uint64_t>(info.st_dev);
    stamp.inode = static_cast<uint64_t>(info.st_ino);
    stamp.size = static_cast<uint64_t>(info.st_size);
    stamp.modifiedSeconds = static_cast<int64_t>(info.st_mtim.tv_sec);
    stamp.modifiedNanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
    return stamp;
}

std::string StampText(const FileStamp& stamp)
{
    if (!stamp.exists)
        return {};
    return std::to_string(stamp.device) + ' ' + std::to_string(stamp.inode) + ' ' +
           std::to_string(stamp.size) + ' ' + std::to_string(stamp.modifiedSeconds) + ' ' +
           std::to_string(stamp.modifiedNanoseconds);
}

bool StampFromText(const std::string& text, FileStamp* stamp)
{
    // Filled locally, so *stamp keeps its value when the text is refused.
    FileStamp read;
    if (!text.empty()) {
        std::istringstream in(text);
        in >> read.device >> read.inode >> read.size >> read.modifiedSeconds >>
            read.modifiedNanoseconds;
        // Every field read, nothing after the last one, and no sign on the unsigned ones.
        if (in.fail() || !in.eof() || text.find('-') != std::string::npos ||
            read.modifiedNanoseconds >= 1000000000)
            return false;
        read.exists = true;
    }
    *stamp = read;
    return true;
}
