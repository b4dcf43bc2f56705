#include "tool_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "command_line.h"
#include "files/cuebank_export.h"
#include "files/settings_file.h"
#include "json_text.h"
#include "show/device_image.h"
#include "show_info.h"
#include "show_json.h"

namespace {

constexpr char kProgram[] = "corvane-tool";
constexpr char kJsonExtension[] = ".json";

// Tells about a failure with a file: "corvane-tool: PATH: problem".
bool Report(std::ostream& err, const std::string& path, const std::string& problem)
{
    err << kProgram << ": " << path << ": " << problem << '\n';
    return false;
}

int Fail(std::ostream& err, const std::string& path, const std::string& problem)
{
    Report(err, path, problem);
    return kExitFailed;
}

std::string SystemError(int error)
{
    return std::strerror(error);
}

// Opens path for reading; a folder is refused. On success *size holds the file's length.
bool OpenInput(const std::string& path, int* fd, off_t* size, std::ostream& err)
{
    *fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (*fd < 0)
        return Report(err, path, "cannot open: " + SystemError(errno));
    struct stat info;
    std::string problem;
    if (fstat(*fd, &info) != 0)
        problem = "cannot read: " + SystemError(errno);
    else if (S_ISDIR(info.st_mode))
        problem = "is a folder, not a file";
    if (!problem.empty()) {
        close(*fd);
        return Report(err, path, problem);
    }
    *size = info.st_size;
    return true;
}

// Reads the image of a show file as the editor does: its first kImageSize bytes.
bool ReadShowImage(const std::string& path, std::vector<uint8_t>& image, std::ostream& err,
                   off_t* size)
{
    int fd = -1;
    if (!OpenInput(path, &fd, size, err))
        return false;
    close(fd);
    image.assign(kImageSize, 0);
    if (ReadImageFile(path, image.data()))
        return true;
    if (*size < kImageSize)
        return Report(err, path,
                      "too short for a show file: " + std::to_string(*size) +
                          " bytes, a show file holds " + std::to_string(kImageSize));
    return Report(err, path, "cannot read: " + SystemError(errno));
}

bool ReadText(const std::string& path, std::string& text, std::ostream& err)
{
    int fd = -1;
    off_t size = 0;
    if (!OpenInput(path, &fd, &size, err))
        return false;
    text.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            close(fd);
            return Report(err, path, "cannot read: " + SystemError(error));
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

bool ReadJsonShow(const std::string& path, ShowData& show, std::ostream& err)
{
    std::string text;
    if (!ReadText(path, text, err))
        return false;
    std::string error;
    if (!ParseShowJson(text, show, &error))
        return Report(err, path, error);
    return true;
}

bool IsJsonName(const std::string& path)
{
    const size_t length = sizeof kJsonExtension - 1;
    if (path.size() < length)
        return false;
    const std::string tail = path.substr(path.size() - length);
    return std::equal(tail.begin(), tail.end(), kJsonExtension, [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

int Info(const ToolRequest& request, std::ostream& out, std::ostream& err)
{
    std::vector<uint8_t> image;
    off_t size = 0;
    if (!ReadShowImage(request.input, image, err, &size))
        return kExitFailed;
    out << "File: " << request.input;
    if (size > kImageSize)
        out << " (" << size << " bytes: the first " << kImageSize << " are the image)";
    out << '\n' << DescribeShowImage(image.data());
    return kExitDone;
}

int Dump(const ToolRequest& request, std::ostream& out, std::ostream& err)
{
    std::vector<uint8_t> image;
    off_t size = 0;
    if (!ReadShowImage(request.input, image, err, &size))
        return kExitFailed;
    const uint8_t version = image[kVersionOffset];
    if (version != kImageVersionCurrent && version != kImageVersionOlder)
        err << kProgram << ": " << request.input << ": version byte " << int(version)
            << " is neither " << int(kImageVersionCurrent) << " nor "
            << int(kImageVersionOlder) << ": the show is empty\n";
    auto show = std::make_unique<ShowData>();
    ShowRef ref = show->Ref();
    DecodeImage(ref, image.data());
    out << FormatJson(ShowToJson(*show));
    return kExitDone;
}

int Build(const ToolRequest& request, std::ostream& err)
{
    auto show = std::make_unique<ShowData>();
    if (!ReadJsonShow(request.input, *show, err))
        return kExitFailed;
    std::string error;
    int pageLimit = 0;
    if (SaveShowFile(show->Ref(), request.output, &error, &pageLimit))
        return kExitDone;
    if (pageLimit != 0)
        return Fail(err, request.input, TooManyStepsMessage(pageLimit));
    return Fail(err, request.output, "cannot write: " + error);
}

// The editor proposes the default name in the current folder; a folder given as output gets
// the same name inside it.
std::string CuebankPath(const ToolRequest& request)
{
    const std::string name = CuebankFileName(request.memory - 1);
    if (request.output.empty())
        return name;
    struct stat info;
    if (stat(request.output.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return request.output + (request.output.back() == '/' ? "" : "/") + name;
    return request.output;
}

int Cuebank(const ToolRequest& request, std::ostream& err, bool showProgress)
{
    auto show = std::make_unique<ShowData>();
    if (IsJsonName(request.input)) {
        if (!ReadJsonShow(request.input, *show, err))
            return kExitFailed;
    } else {
        std::vector<uint8_t> image;
        off_t size = 0;
        if (!ReadShowImage(request.input, image, err, &size))
            return kExitFailed;
        ShowRef ref = show->Ref();
        DecodeImage(ref, image.data());
    }

    const std::string path = CuebankPath(request);
    CuebankProgress progress;
    if (showProgress) {
        progress = [&err](uint64_t recordedMs) {
            const TimeValue shown = recordedMs > static_cast<uint64_t>(INT32_MAX)
                                        ? INT32_MAX
                                        : static_cast<TimeValue>(recordedMs);
            err << "\rRecorded " << TimeText(shown) << std::flush;
            return true;
        };
    }
    std::string error;
    const bool written =
        ExportCuebank(show->memories[request.memory - 1], path, &error, progress);
    // The last report is at most a few minutes of recording short of the end: replace it with
    // the file written, clearing the rest of the terminal line.
    if (showProgress && written)
        err << "\rWrote " << path << "\x1b[K\n";
    else if (showProgress)
        err << '\n';
    if (!written)
        return Fail(err, path, "the Cuebank file could not be written: " + error);
    return kExitDone;
}

}  // namespace

int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            bool showProgress)
{
    ToolRequest request;
    std::string usage;
    if (!ParseCommandLine(args, &request, &usage)) {
        err << kProgram << ": " << usage << "\nTry '" << kProgram << " --help'.\n";
        return kExitUsage;
    }

    int status = kExitDone;
    switch (request.command) {
    case ToolCommand::Help: out << HelpText(request.helpTopic); break;
    case ToolCommand::Version: out << kProgram << ' ' << CORVANE_TOOL_VERSION << '\n'; break;
    case ToolCommand::Info: status = Info(request, out, err); break;
    case ToolCommand::Dump: status = Dump(request, out, err); break;
    case ToolCommand::Build: status = Build(request, err); break;
    case ToolCommand::Cuebank: status = Cuebank(request, err, showProgress); break;
    }
    out.flush();
    if (!out && status == kExitDone) {
        err << kProgram << ": cannot write to standard output\n";
        return kExitFailed;
    }
    return status;
}
