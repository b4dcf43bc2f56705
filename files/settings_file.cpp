/*
 * Turns a show into a file holding an image of kImageSize bytes and back, and derives names from
 * the paths of such files. A save encodes the show first, then hands the finished image to
 * WriteFileSafely. A load reads into a buffer of its own, checks the file's size and version byte,
 * and only then decodes into the caller's show. The functions share no state, so they need no
 * order of calls.
 */
#include "files/settings_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/file_io.h"
#include "files/image_encoding.h"
#include "show/device_image.h"

std::string FileStem(const std::string& path)
{
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
    // name.
    std::string name = path.substr(path.find_last_of('/') + 1);
    const size_t dot = name.find_last_of('.');
    // Only the last extension goes: "club.old.cvn" becomes "club.old".
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

std::string ShowName(const std::string& path)
{
    return path.empty() ? "Untitled" : FileStem(path);
}

bool ReadImageFile(const std::string& path, uint8_t* image, InputFile* input)
{
    InputFile read;
    if (path.empty())
        read.error = ENOENT;
    else
        read = ReadInputFile(path, kImageSize, InputLimit::FirstBytes);
    // A short file also ends as InputResult::Read, so the byte count must be compared too. It is
    // worked out here because read is moved from below.
    const bool whole = read.result == InputResult::Read && read.data.size() == kImageSize;
    if (image && read.result == InputResult::Read)
        std::memcpy(image, read.data.data(), read.data.size());
    if (input) {
        *input = std::move(read);
        input->data.clear();
    }
    return image && whole;
}

std::string WithShowExtension(const std::string& path)
{
    const size_t nameStart = path.find_last_of('/') + 1;  // 0 when there is no folder
    if (nameStart >= path.size())
        return path;
    // A dot that starts the name (".show") begins no extension; one that ends it has none after.
    const size_t dot = path.find_last_of('.');
    // The second test also covers a dot in a folder's name: in "/a.b/show" the dot is at 2 and the
    // name starts at 5, so ".cvn" is added.
    if (dot == std::string::npos || dot <= nameStart)
        return path + ".cvn";
    if (dot + 1 == path.size())
        return path + "cvn";
    return path;
}

bool WriteShowImage(const EncodedShow& encoded, const std::string& path, std::string* error)
{
    if (!encoded.fits) {
        if (error)
            *error = encoded.tooBig;
        return false;
    }
    // Backup is left at its default, Keep, so a replaced show stays beside the new one.
    return WriteFileSafely(path, encoded.image.data(), encoded.image.size(), error);
}

bool SaveShowFile(const ShowRef& show, const std::string& path, std::string* error,
                  int* pageLimit)
{
    const EncodedShow encoded = EncodeShow(show, ImagePurpose::Write);
    if (pageLimit)
        *pageLimit = encoded.fits ? 0 : encoded.pages.limit;
    return WriteShowImage(encoded, path, error);
}

namespace {

// A count of bytes as the messages write sizes: groups of three digits apart ("65 536").
std::string GroupedNumber(uint64_t n)
{
    std::string digits = std::to_string(n);
    // Working from the right keeps the positions still to come valid: "1234567" becomes "1234
    // 567", then "1 234 567".
    for (size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, " ");
    return digits;
}

}  // namespace

std::string NotAShowFileProblem(const std::string& path, uint64_t size, const uint8_t* image)
{
    const std::string start = "\"" + path + "\" is not a show file: ";
    if (size != static_cast<uint64_t>(kImageSize) || !image)
        return start + "it is " + GroupedNumber(size) + " bytes long, a show file is " +
               GroupedNumber(kImageSize) + ".";
    const uint8_t version = image[kVersionOffset];
    if (version != kImageVersionCurrent && version != kImageVersionOlder)
        return start + "its layout byte is " + std::to_string(version) + ".";
    return std::string();
}

bool LoadShowFile(ShowRef& show, const std::string& path, InputFile* input, std::string* error)
{
    std::vector<uint8_t> image(kImageSize);
    InputFile read;
    const bool whole = ReadImageFile(path, image.data(), &read);
    std::string problem;
    if (read.result == InputResult::NotAFile)
        problem = "Cannot read the file \"" + path + "\": it is " + read.what + ", not a file.";
    else if (read.result != InputResult::Read)
        problem = "Cannot read the file \"" + path + "\": " + std::strerror(read.error) + ".";
    else
        problem = NotAShowFileProblem(path, read.size, whole ? image.data() : nullptr);
    // Moved out only now, as the messages above still need read.
    if (input)
        *input = std::move(read);
    if (!problem.empty()) {
        if (error)
            *error = problem;
        return false;
    }
    return DecodeImage(show, image.data());
}
