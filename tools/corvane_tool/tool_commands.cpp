#include "tool_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include <sys/stat.h>

#include "tool_arguments.h"
#include "document/show_document.h"
#include "files/cuebank_export.h"
#include "files/fixture_library.h"
#include "files/image_encoding.h"
#include "files/input_file.h"
#include "files/json_text.h"
#include "files/qlc_export.h"
#include "files/qlc_import.h"
#include "files/qlc_workspace.h"
#include "files/rig_json.h"
#include "files/safe_file.h"
#include "files/settings_file.h"
#include "files/show_json.h"
#include "show/decimal_number.h"
#include "show/device_image.h"
#include "show/channel_tables.h"
#include "show/chase_pattern.h"
#include "show/fixture_chase.h"
#include "show/memory_player.h"
#include "show/rig_fine_channels.h"
#include "fixture_list.h"
#include "show_diff.h"
#include "show_info.h"
#include "show_play.h"
#include "show_plot.h"
#include "show_rig.h"
#include "show_text.h"

namespace {

constexpr char kProgram[] = "corvane-tool";
constexpr char kJsonExtension[] = ".json";
// Several times the largest show written out in full, low enough that a file that is no show
// cannot take the machine's memory.
constexpr size_t kJsonShowLimit = size_t{64} << 20;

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

// Reads the image of a show file as the editor opens one: a file that is not a show file (not
// exactly kImageSize bytes, or a version byte of neither layout) is refused with the editor's
// words. *size holds the file's length; *notAShow, when given, receives that refusal instead and
// the first kImageSize bytes of a file long enough are kept in image, so that info can still
// describe them.
bool ReadShowImage(const std::string& path, std::vector<uint8_t>& image, std::ostream& err,
                   uint64_t* size, std::string* notAShow = nullptr)
{
    image.assign(kImageSize, 0);
    InputFile input;
    const bool whole = ReadImageFile(path, image.data(), &input);
    *size = input.size;
    if (input.result != InputResult::Read)
        return Report(err, path, InputProblem(input, kImageSize));
    const std::string problem = NotAShowFileProblem(path, input.size, whole ? image.data() : nullptr);
    if (problem.empty())
        return true;
    if (notAShow && whole) {
        *notAShow = problem;
        return true;
    }
    err << kProgram << ": " << problem << '\n';
    return false;
}

bool ReadText(const std::string& path, std::string& text, std::ostream& err)
{
    InputFile input = ReadInputFile(path, kJsonShowLimit, InputLimit::WholeFile);
    if (input.result == InputResult::TooLarge)
        return Report(err, path,
                      "too large for a JSON show: " + std::to_string(input.size) +
                          " bytes, more than " + std::to_string(kJsonShowLimit));
    if (input.result != InputResult::Read)
        return Report(err, path, InputProblem(input, kJsonShowLimit));
    text = std::move(input.data);
    return true;
}

// Reads a JSON show, and what it holds beside the show form (its rig, a 16-bit table from the
// rig) into *extra when given; without extra those are refused as the show form refuses them.
bool ReadJsonShow(const std::string& path, ShowData& show, std::ostream& err,
                  ShowJsonRig* extra = nullptr)
{
    std::string text;
    if (!ReadText(path, text, err))
        return false;
    std::string error;
    ShowJson json;
    ShowJsonRig rig;
    if (ParseJsonText(text, &json, &error) && (!extra || TakeRigFromShowJson(&json, &rig, &error)) &&
        ShowFromJson(json, show, &error)) {
        if (extra)
            *extra = std::move(rig);
        return true;
    }
    // A show file given where a JSON show is read: say so, and how to make the JSON show of it,
    // rather than where its bytes stop being JSON.
    if (text.size() == kImageSize &&
        NotAShowFileProblem(path, text.size(), reinterpret_cast<const uint8_t*>(text.data()))
            .empty())
        return Report(err, path,
                      "is a show file, not a JSON show: " + std::string(kProgram) + " dump " +
                          path + " writes it as one");
    return Report(err, path, error);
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

// Reads a show file into show as the editor opens it; image receives the file's image.
bool ReadImageShow(const std::string& path, ShowData& show, std::vector<uint8_t>& image,
                   std::ostream& err)
{
    uint64_t size = 0;
    if (!ReadShowImage(path, image, err, &size))
        return false;
    ShowRef ref = show.Ref();
    DecodeImage(ref, image.data());
    return true;
}

// The rig of the JSON show at path as ReadJsonShow found it.
ShowRig RigOfJsonShow(const std::string& path, ShowJsonRig json)
{
    ShowRig rig;
    rig.path = path;
    rig.state = json.hasRig ? ShowRig::State::Read : ShowRig::State::None;
    rig.rig = std::move(json.rig);
    return rig;
}

// Reads a show file, or a JSON show when the name says so, with its times as they are, and its
// rig into *rig when given: the rig file beside a show file, the "rig" of a JSON show.
bool ReadShow(const std::string& path, ShowData& show, std::ostream& err, ShowRig* rig = nullptr)
{
    if (IsJsonName(path)) {
        ShowJsonRig json;
        if (!ReadJsonShow(path, show, err, &json))
            return false;
        if (rig)
            *rig = RigOfJsonShow(path, std::move(json));
        return true;
    }
    std::vector<uint8_t> image;
    if (!ReadImageShow(path, show, image, err))
        return false;
    if (rig)
        *rig = ReadRigBeside(path);
    return true;
}

// Says on err what a command that reads a show without its rig should know: a rig file that
// could not be read (the show is read without it) and, with noteMissing, a show file without a
// rig file beside it, which a copy of the show file alone leaves behind.
void ReportRig(std::ostream& err, const std::string& showPath, const ShowRig& rig,
               bool noteMissing)
{
    if (rig.state == ShowRig::State::Refused)
        err << kProgram << ": " << rig.path << ": the rig could not be read: " << rig.problem
            << "; the show is read without a rig\n";
    else if (rig.state == ShowRig::State::None && noteMissing && !IsJsonName(showPath))
        err << kProgram << ": " << showPath << ": no rig file beside it (" << rig.path
            << "): the show has no rig\n";
}

// Describes a show file, or the image `build` would make of a JSON show. A file that is not a
// show file is described as far as its bytes go, and the status says it is none.
int Info(const ToolRequest& request, std::ostream& out, std::ostream& err)
{
    std::vector<uint8_t> image(kImageSize, 0);
    uint64_t size = 0;
    std::string notAShow;
    std::string description;
    ShowRig rig;
    if (IsJsonName(request.input)) {
        // The show is described as read, with its exact times, as plot and cuebank play it; the
        // layout and the pages are those of the file build would write.
        auto show = std::make_unique<ShowData>();
        ShowJsonRig json;
        if (!ReadJsonShow(request.input, *show, err, &json))
            return kExitFailed;
        rig = RigOfJsonShow(request.input, std::move(json));
        const EncodedShow encoded = EncodeShow(show->Ref(), ImagePurpose::Check);
        if (!encoded.fits)
            return Fail(err, request.input, encoded.tooBig);
        image = encoded.image;
        description = DescribeShow(*show, kImageVersionCurrent);
    } else {
        if (!ReadShowImage(request.input, image, err, &size, &notAShow))
            return kExitFailed;
        description = DescribeShowImage(image.data());
        if (notAShow.empty())
            rig = ReadRigBeside(request.input);
    }
    out << "File: " << request.input;
    if (size > kImageSize)
        out << " (" << size << " bytes: the first " << kImageSize << " are described)";
    out << '\n' << description;
    if (rig.state == ShowRig::State::Read) {
        const size_t count = rig.rig.fixtures.size();
        out << "Rig: " << (count == 0 ? "no" : std::to_string(count))
            << (count == 1 ? " fixture" : " fixtures") << '\n';
        const std::string listing = RigListing(rig.rig);
        for (size_t start = 0; start < listing.size();) {
            const size_t end = listing.find('\n', start);
            out << "  " << listing.substr(start, end - start + 1);
            start = end + 1;
        }
    }
    if (notAShow.empty())
        ReportRig(err, request.input, rig, true);
    if (notAShow.empty())
        return kExitDone;
    err << kProgram << ": " << notAShow << '\n';
    return kExitFailed;
}

int Dump(const ToolRequest& request, std::ostream& out, std::ostream& err)
{
    auto show = std::make_unique<ShowData>();
    ShowRig rig;
    if (!ReadShow(request.input, *show, err, &rig))
        return kExitFailed;
    if (request.text) {
        out << ShowToText(*show);
    } else {
        ShowJson json = ShowToJson(*show);
        if (rig.state == ShowRig::State::Read)
            json["rig"] = RigToJson(rig.rig);
        out << FormatJson(json);
    }
    // The text form holds no rig (and is what a version control's text conversion reads from a
    // copy of the show file alone): only the JSON dump tells of a missing rig file.
    ReportRig(err, request.input, rig, !request.text);
    return kExitDone;
}

// Refuses to write an output that is the file the show was read from, through any name.
bool OutputIsNotInput(const std::string& output, const std::string& input, std::ostream& err)
{
    const std::string problem = OutputIsInputProblem(output, input);
    return problem.empty() || Report(err, output, "cannot write: " + problem);
}

// Names the steps of the show that the file written to path could not hold, as the editor
// does before it saves; the file is written all the same.
void ReportLeftOutSteps(std::ostream& err, const std::string& path,
                        const std::vector<LeftOutSteps>& lost)
{
    if (lost.empty())
        return;
    err << kProgram << ": " << path << ": written without these steps:\n"
        << IndentedLeftOutSteps(lost);
}

// Names every time of the show that the file written to path holds rounded down to 100 ms.
void ReportRoundedTimes(std::ostream& err, const std::string& path,
                        const std::vector<ChangedTime>& changed)
{
    if (changed.empty())
        return;
    err << kProgram << ": " << path << ": written with these times rounded down to 100 ms:\n";
    for (const ChangedTime& c : changed)
        err << "  Memory " << c.memory + 1 << ", step " << c.slot + 1 << ": "
            << (c.fade ? "fade " : "duration ") << c.time << " ms is written as " << c.written
            << " ms\n";
}

// Encodes show and writes it to request.output as Save does, naming on err the steps the image
// leaves out and the times it rounds; a show too big for the image is refused, naming the input.
// With rig, the rig file beside the output is written first, once the show is known to fit,
// when the rig is not empty or a rig file is there already.
int WriteShowFile(const ShowRef& show, const ToolRequest& request, std::ostream& err,
                  const Rig* rig = nullptr)
{
    const EncodedShow encoded = EncodeShow(show, ImagePurpose::Write);
    if (!encoded.fits)
        return Fail(err, request.input, encoded.tooBig);
    std::string error;
    const std::string rigPath = RigFilePath(request.output);
    struct stat info;
    if (rig && (!rig->empty() || lstat(rigPath.c_str(), &info) == 0) &&
        !WriteRigFile(*rig, rigPath, &error))
        return Fail(err, rigPath, "cannot write: " + error);
    if (!WriteShowImage(encoded, request.output, &error))
        return Fail(err, request.output, "cannot write: " + error);
    ReportLeftOutSteps(err, request.output, encoded.leftOut);
    ReportRoundedTimes(err, request.output, encoded.changedTimes);
    return kExitDone;
}

// The 16-bit table of show from rig, as the editor's From Rig and OK make it, naming on err the
// pairs the table cannot hold.
void FineChannelsOfRig(ShowData& show, const Rig& rig, const std::string& path, std::ostream& err)
{
    const RigFineChannels fine = FineChannelsFromRig(rig);
    int offsets[kChannels] = {};
    ApplyFineChannels(fine, offsets);
    bool any = false;
    for (int i = 0; i < kChannels; ++i) {
        show.mask16[i] = static_cast<uint8_t>(offsets[i]);
        any = any || offsets[i] != 0;
    }
    MarkFineChannels(show.mask16);
    show.settings.mask16Present = any ? 1 : 0;
    const std::string unwritable = UnwritableFineChannelsText(fine);
    if (!unwritable.empty())
        err << kProgram << ": " << path << ": " << unwritable << '\n';
}

int Build(const ToolRequest& request, std::ostream& err)
{
    auto show = std::make_unique<ShowData>();
    ShowJsonRig json;
    if (!ReadJsonShow(request.input, *show, err, &json))
        return kExitFailed;
    if (!OutputIsNotInput(request.output, request.input, err))
        return kExitFailed;
    if (json.mask16FromRig)
        FineChannelsOfRig(*show, json.rig, request.input, err);
    return WriteShowFile(show->Ref(), request, err, &json.rig);
}

// Where an output named name goes: into the current folder when no output is given, into a
// folder given as output under that name, else to the output as given.
std::string OutputPath(const std::string& output, const std::string& name)
{
    if (output.empty())
        return name;
    struct stat info;
    if (stat(output.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return output + (output.back() == '/' ? "" : "/") + name;
    return output;
}

// The editor proposes the default name in the current folder.
std::string CuebankPath(const ToolRequest& request)
{
    return OutputPath(request.output, CuebankFileName(request.memory - 1));
}

// Names the steps that playing would reach after the recording's first wait, which the file
// therefore leaves out.
void ReportStepsAfterTheWait(std::ostream& err, const std::string& path, const StepMemory& memory)
{
    const std::string notRecorded = StepsNotRecorded(memory);
    if (!notRecorded.empty())
        err << kProgram << ": " << path << ": " << notRecorded << '\n';
}

int Cuebank(const ToolRequest& request, std::ostream& err, bool showProgress)
{
    auto show = std::make_unique<ShowData>();
    if (!ReadShow(request.input, *show, err))
        return kExitFailed;

    const std::string path = CuebankPath(request);
    if (!OutputIsNotInput(path, request.input, err))
        return kExitFailed;
    CuebankProgress progress;
    if (showProgress) {
        progress = [&err](uint64_t recordedMs) {
            err << "\rRecorded " << ElapsedTimeText(recordedMs) << std::flush;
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
    ReportStepsAfterTheWait(err, path, show->memories[request.memory - 1]);
    return kExitDone;
}

// Reads a show as a saved file keeps it: a JSON show goes through the image encoder and decoder
// first. *image receives the image the show is compared from.
bool ReadShowAsSaved(const std::string& path, ShowData& show, std::vector<uint8_t>& image,
                     std::ostream& err, ShowRig* rig)
{
    if (!IsJsonName(path)) {
        if (!ReadImageShow(path, show, image, err))
            return false;
        *rig = ReadRigBeside(path);
        return true;
    }
    ShowJsonRig json;
    if (!ReadJsonShow(path, show, err, &json))
        return false;
    *rig = RigOfJsonShow(path, std::move(json));
    EncodedShow encoded = EncodeShow(show.Ref(), ImagePurpose::Check);
    if (!encoded.fits)
        return Report(err, path, encoded.tooBig);
    image = std::move(encoded.image);
    ShowRef ref = show.Ref();
    DecodeImage(ref, image.data());
    return true;
}

int Diff(const ToolRequest& request, std::ostream& out, std::ostream& err)
{
    auto a = std::make_unique<ShowData>();
    auto b = std::make_unique<ShowData>();
    std::vector<uint8_t> imageA;
    std::vector<uint8_t> imageB;
    ShowRig rigA;
    ShowRig rigB;
    if (!ReadShowAsSaved(request.input, *a, imageA, err, &rigA) ||
        !ReadShowAsSaved(request.other, *b, imageB, err, &rigB))
        return kExitUsage;
    ReportRig(err, request.input, rigA, true);
    ReportRig(err, request.other, rigB, true);
    const std::vector<ShowDifference> differences = CompareShows(*a, *b);
    // The channels are named by A's rig, or by B's when A has none.
    const Rig& names = rigA.rig.empty() ? rigB.rig : rigA.rig;
    // A difference of the rigs alone is no difference of the shows: the status stays.
    const std::vector<std::string> rigDifferences = RigDifferences(rigA.rig, rigB.rig);
    if (request.json) {
        nlohmann::ordered_json json = DifferencesJson(differences, &names);
        if (rigA.state == ShowRig::State::Read || rigB.state == ShowRig::State::Read)
            json["rig_differences"] = rigDifferences;
        out << json.dump(2) << '\n';
    } else {
        if (differences.empty())
            out << request.input << " and " << request.other << " hold the same show"
                << (imageA == imageB ? "" : " (their other bytes differ)") << '\n';
        else
            out << DifferencesText(differences, &names);
        for (const std::string& line : rigDifferences)
            out << line << '\n';
    }
    return differences.empty() ? kExitDone : kExitFailed;
}

// The picture's default name: the input's name without folder and extension, and the memory.
std::string PlotPath(const ToolRequest& request)
{
    std::string name = FileStem(request.input);
    char memory[16];
    std::snprintf(memory, sizeof memory, "-memory-%02d.svg", request.memory);
    name += memory;
    return OutputPath(request.output, name);
}

int Plot(const ToolRequest& request, std::ostream& err)
{
    auto show = std::make_unique<ShowData>();
    ShowRig rig;
    if (!ReadShow(request.input, *show, err, &rig))
        return kExitFailed;
    ReportRig(err, request.input, rig, false);
    const std::string memory = "memory " + std::to_string(request.memory);
    const std::string name = request.input.substr(request.input.find_last_of('/') + 1);
    // With a rig each row is labelled with its fixture and channel: "37 Spot 2 Pan".
    std::vector<std::string> labels;
    if (!rig.rig.empty())
        for (int channel = 1; channel <= kChannels; ++channel)
            labels.push_back(ChannelName(rig.rig, channel));
    const std::string svg = PlotMemory(show->memories[request.memory - 1], name + ", " + memory,
                                       labels.empty() ? nullptr : &labels);
    const std::string path = PlotPath(request);
    if (!OutputIsNotInput(path, request.input, err))
        return kExitFailed;
    std::string error;
    // A picture is made again from the show at any time: the one it replaces is not kept.
    if (!WriteFileSafely(path, svg.data(), svg.size(), &error, Backup::None))
        return Fail(err, path, "cannot write: " + error);
    return kExitDone;
}

// Lists the rig of a show: the rig file beside a show file, the "rig" of a JSON show.
int ListRig(const ToolRequest& request, std::ostream& out, std::ostream& err)
{
    auto show = std::make_unique<ShowData>();
    ShowRig rig;
    if (!ReadShow(request.input, *show, err, &rig))
        return kExitFailed;
    if (rig.state == ShowRig::State::Refused)
        return Fail(err, rig.path, rig.problem);
    out << (request.json ? FormatJson(RigToJson(rig.rig)) : RigListing(rig.rig));
    return kExitDone;
}

int Play(const ToolRequest& request, std::ostream& err, bool showProgress)
{
    auto show = std::make_unique<ShowData>();
    if (!ReadShow(request.input, *show, err))
        return kExitFailed;
    return PlayMemory(show->memories[request.memory - 1], request, request.input, err,
                      showProgress);
}

// Builds the chase the request describes into its memory through the document's own
// operations, so that the tool moves steps and counts pages exactly as the editor does, then
// writes the show as build does. Nothing is written when the chase is refused.
int Chase(const ToolRequest& request, std::ostream& err)
{
    auto show = std::make_unique<ShowData>();
    ShowRig rig;
    if (!ReadShow(request.input, *show, err, &rig))
        return kExitFailed;
    if (!OutputIsNotInput(request.output, request.input, err))
        return kExitFailed;
    const int memory = request.memory - 1;

    ChaseParameters parameters;
    std::vector<int> fixtures;
    if (!request.fixtures.empty()) {
        if (rig.state == ShowRig::State::Refused)
            return Fail(err, rig.path, "the rig could not be read: " + rig.problem);
        if (rig.rig.empty())
            return Fail(err, request.input, "this show has no rig: use --channels");
        std::vector<int> named;
        for (const std::string& name : request.fixtures) {
            const int index = FindFixture(rig.rig, name);
            if (index < 0)
                return Fail(err, request.input, "the rig has no fixture \"" + name + "\"");
            named.push_back(index);
        }
        std::vector<std::string> leftOut;
        FixtureChaseItems(rig.rig, named, request.pattern == ChasePattern::Rainbow,
                          &parameters.items, &fixtures, &leftOut);
        for (const std::string& line : leftOut)
            err << kProgram << ": " << request.input << ": " << line << '\n';
    }
    for (const int channel : request.channels)
        parameters.items.push_back({{channel}, false});
    if (request.pattern == ChasePattern::Rainbow && request.fixtures.empty()) {
        if (request.channels.size() % 3 != 0)
            return Fail(err, request.input,
                        "rainbow takes the channels as red, green and blue of one light each: " +
                            std::to_string(request.channels.size()) +
                            " channels are no whole number of lights");
        parameters.items.clear();
        for (size_t i = 0; i < request.channels.size(); i += 3)
            parameters.items.push_back(
                {{request.channels[i], request.channels[i + 1], request.channels[i + 2]}, true});
    }
    parameters.pattern = request.pattern;
    parameters.steps = static_cast<int>(request.steps);
    parameters.on = static_cast<uint8_t>(request.on);
    parameters.off = static_cast<uint8_t>(request.off);
    parameters.fade = request.fade;
    parameters.duration = request.duration;
    parameters.seed = static_cast<uint32_t>(request.seed);
    if (request.base > 0) {
        const StepSlots& slots = show->memories[memory];
        const int step = static_cast<int>(request.base) - 1;
        if (!slots.IsUsed(step) || IsEmptyMemory(slots))
            return Fail(err, request.input,
                        "memory " + std::to_string(request.memory) + " has no step " +
                            std::to_string(request.base) + " to take the levels of --base from");
        std::copy_n(slots.GetLevels(step), kChannels, parameters.base.begin());
    }
    ChaseSteps chase = BuildChase(parameters);
    if (!chase.built)
        return Fail(err, request.input, chase.error);
    if (request.pattern == ChasePattern::Rainbow && !fixtures.empty())
        ColourChaseFixtures(rig.rig, fixtures, parameters.items, &chase.steps);

    // A show file keeps a memory's steps up to its first empty slot: a chase that would start
    // after one would be written without it.
    const int slot = static_cast<int>(request.from) - 1;
    const StepSlots& slots = show->memories[memory];
    const int kept = IsEmptyMemory(slots) ? 0 : KeptSteps(slots);
    if (slot > kept && !(IsEmptyMemory(slots) && !request.replace))
        return Fail(err, request.input,
                    "the first empty slot of memory " + std::to_string(request.memory) +
                        " is step " + std::to_string(kept + 1) +
                        ", and a show file leaves out the steps after it: --from takes 1.." +
                        std::to_string(kept + 1) + " here");

    ShowDocument document;
    document.Adopt(std::move(show), request.input, false);
    const Outcome outcome = request.replace ? document.ReplaceSteps(memory, slot, chase.steps)
                                            : document.PasteSteps(memory, slot, chase.steps);
    if (!outcome.done)
        return Fail(err, request.input,
                    outcome.message ? outcome.message->text : std::string("the chase was not built"));

    return WriteShowFile(document.ReadRef(), request, err,
                         rig.state == ShowRig::State::Read ? &rig.rig : nullptr);
}

// Imports a QLC+ workspace's rig and functions onto the base show (a reset show without one)
// through the document's one operation, so that the tool counts pages as the editor does, then
// writes the rig and the show. Nothing is written when anything does not fit.
int ImportQlc(const ToolRequest& request, std::ostream& err)
{
    if (!OutputIsNotInput(request.output, request.input, err))
        return kExitFailed;
    if (!request.baseShow.empty() && !OutputIsNotInput(request.output, request.baseShow, err))
        return kExitFailed;
    QlcWorkspace workspace;
    std::string problem;
    if (!ReadQlcWorkspaceFile(request.input, &workspace, &problem))
        return Fail(err, request.input, problem);
    auto show = NewEmptyShow();
    if (!request.baseShow.empty() && !ReadShow(request.baseShow, *show, err))
        return kExitFailed;
    const QlcImport import =
        ImportQlcWorkspace(workspace, &InstalledFixtureLibrary(), request.defaultDuration);

    std::vector<size_t> chosen;
    for (const std::string& function : request.functions) {
        const int index = FindQlcMemory(import, function);
        if (index < 0)
            return Fail(err, request.input,
                        "has no chaser, sequence or scene of the name or ID \"" + function + "\"");
        chosen.push_back(static_cast<size_t>(index));
    }
    if (request.functions.empty())
        for (size_t i = 0; i < import.memories.size(); ++i)
            if (import.memories[i].byDefault)
                chosen.push_back(i);
    if (chosen.empty())
        return Fail(err, request.input,
                    "has no chaser or sequence to import: name a scene with --function");
    std::vector<QlcPlacement> placed;
    const int first = request.into == 0 ? 0 : static_cast<int>(request.into) - 1;
    for (size_t k = 0; k < chosen.size(); ++k)
        placed.push_back({chosen[k], first + static_cast<int>(k)});
    // The chasers of this editor's own export, "Memory N" each, go back to their memories.
    if (request.into == 0 && request.functions.empty()) {
        std::vector<QlcPlacement> own;
        for (const size_t index : chosen) {
            const std::string& name = import.memories[index].name;
            const auto number = name.rfind("Memory ", 0) == 0
                                    ? ParseDecimal(name.substr(7), 1, kMemories)
                                    : std::nullopt;
            if (!number || name.size() > 9)
                break;
            own.push_back({index, static_cast<int>(*number) - 1});
        }
        if (own.size() == chosen.size() && QlcPlacementProblem(import, own).empty())
            placed = own;
    }
    problem = QlcPlacementProblem(import, placed);
    if (!problem.empty())
        return Fail(err, request.input, problem);

    std::vector<ImportedMemory> memories;
    for (const QlcPlacement& place : placed)
        memories.push_back({place.target, import.memories[place.index].steps});
    ShowDocument document;
    document.Adopt(std::move(show), request.baseShow, false);
    const Outcome outcome = document.ImportMemories("Import QLC+ Workspace", "Import QLC+ Workspace",
                                                    memories, &import.rig);
    if (!outcome.done)
        return Fail(err, request.input,
                    outcome.message ? outcome.message->text : std::string("nothing imported"));
    const int status = WriteShowFile(document.ReadRef(), request, err, &document.CurrentRig());
    if (status != kExitDone)
        return status;
    err << kProgram << ": " << request.input << ": imported into " << request.output << ":\n";
    for (const std::string& line : QlcImportReport(import, placed))
        err << "  " << line << '\n';
    return kExitDone;
}

int ExportQlc(const ToolRequest& request, std::ostream& err)
{
    auto show = std::make_unique<ShowData>();
    // The rig beside a show file, or a JSON show's "rig"; none is an empty rig, one that
    // cannot be read stops the export.
    ShowRig found;
    if (!ReadShow(request.input, *show, err, &found))
        return kExitFailed;
    if (found.state == ShowRig::State::Refused)
        return Fail(err, found.path, found.problem);
    const Rig& rig = found.rig;
    if (!OutputIsNotInput(request.output, request.input, err))
        return kExitFailed;
    std::string error;
    QlcExport written;
    if (!ExportQlcWorkspace(show->Ref(), rig, request.output, &error, &written))
        return Fail(err, request.output, "cannot write: " + error);
    if (!written.dimmers.empty()) {
        // Runs of consecutive channels as "10-20".
        std::string channels;
        const std::vector<int>& d = written.dimmers;
        for (size_t i = 0; i < d.size();) {
            size_t end = i;
            while (end + 1 < d.size() && d[end + 1] == d[end] + 1)
                ++end;
            channels += (channels.empty() ? "" : ", ") + std::to_string(d[i]) +
                        (end > i ? "-" + std::to_string(d[end]) : "");
            i = end + 1;
        }
        err << kProgram << ": " << request.output << ": "
            << (written.dimmers.size() == 1
                    ? "channel " + channels +
                          " sets levels outside the rig: written as a one-channel dimmer of its own\n"
                    : "channels " + channels +
                          " set levels outside the rig: written as one-channel dimmers of their own\n");
    }
    return kExitDone;
}

}  // namespace

int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            bool showProgress)
{
    ToolRequest request;
    ToolUsageError usage;
    if (!ParseToolArguments(args, &request, &usage)) {
        err << UsageErrorText(usage);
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
    case ToolCommand::Diff: status = Diff(request, out, err); break;
    case ToolCommand::Plot: status = Plot(request, err); break;
    case ToolCommand::Play: status = Play(request, err, showProgress); break;
    case ToolCommand::Chase: status = Chase(request, err); break;
    case ToolCommand::ImportQlc: status = ImportQlc(request, err); break;
    case ToolCommand::ExportQlc: status = ExportQlc(request, err); break;
    case ToolCommand::Rig: status = ListRig(request, out, err); break;
    case ToolCommand::Fixtures:
        status = ListFixtures(InstalledFixtureLibrary(), request.input, request.json,
                              request.problems, out, err);
        break;
    }
    out.flush();
    const bool diff = request.command == ToolCommand::Diff;
    if (!out && (status == kExitDone || (diff && status == kExitFailed))) {
        err << kProgram << ": cannot write to standard output\n";
        return diff ? kExitUsage : kExitFailed;
    }
    return status;
}
