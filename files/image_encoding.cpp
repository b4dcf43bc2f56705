/*
 * Turns a show into its image and words what that costs: why it does not fit, which steps drop out
 * and which times change. EncodeShow is the entry point and runs the encoder, counts the pages and
 * collects both kinds of loss. It then builds the texts from the helpers here, and the
 * ImagePurpose picks their wording through two small lookups whose null answers switch a text off.
 * TooBigMessage and DescribeChangedTimes can also be called alone, since they work from their
 * arguments and keep no state.
 */
#include "files/image_encoding.h"

#include <algorithm>
#include <cstdio>

#include "show/time_value.h"

namespace {

constexpr int kMostStepsNamed = 3;

// What did not happen because the show does not fit; null when nothing was to happen.
const char* NotDoneLine(ImagePurpose purpose)
{
    // The null for Check is what TooBigMessage tests to stop after its first line.
    switch (purpose) {
    case ImagePurpose::Save: return "The show was not saved.";
    case ImagePurpose::Export: return "The show was not exported to the controller.";
    case ImagePurpose::Write: return "The show file was not written.";
    case ImagePurpose::Check: break;
    }
    return nullptr;
}

// The question that ends the list of losses; null when the purpose asks nothing.
const char* GoOnQuestion(ImagePurpose purpose)
{
    // Write and Check get null, so EncodeShow hands back their losses as lists without a caption
    // or question.
    switch (purpose) {
    case ImagePurpose::Save: return "Save anyway?";
    case ImagePurpose::Export: return "Export anyway?";
    default: break;
    }
    return nullptr;
}

// "the preheat table", "the preheat and mask tables", "the preheat, mask and 16-bit mask tables".
std::string TablesInUse(const ImagePages& pages)
{
    // Needs at least one table in use, because the wording has no form for none; TooBigMessage
    // tests the three flags before it calls.
    std::vector<const char*> names;
    if (pages.preheat)
        names.push_back("preheat");
    if (pages.mask)
        names.push_back("mask");
    if (pages.mask16)
        names.push_back("16-bit mask");
    std::string text = "the ";
    for (size_t i = 0; i < names.size(); ++i) {
        // The separator goes before each name but the first, and the last name gets " and ": with
        // three names, i = 1 adds ", " and i = 2 adds " and ".
        if (i > 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text + (names.size() == 1 ? " table" : " tables");
}

// Gives an empty string when no memory keeps a step, and the caller then adds no line.
std::string MostStepsLine(const ShowRef& show)
{
    struct Count {
        int memory;
        int steps;
    };
    std::vector<Count> counts;
    // Counts what KeptSteps reports, not the slots in use, and leaves out memories that keep none.
    for (int m = 0; m < kMemories; ++m)
        if (const int kept = KeptSteps(*show.memories[m]); kept > 0)
            counts.push_back({m, kept});
    if (counts.empty())
        return {};
    // The fullest first; among equals the lower memory number, as the list shows them.
    std::stable_sort(counts.begin(), counts.end(),
                     [](const Count& a, const Count& b) { return a.steps > b.steps; });
    // Cut only after the sort, so the ones dropped are those with the fewest steps.
    if (counts.size() > kMostStepsNamed)
        counts.resize(kMostStepsNamed);
    std::string text = "The memories with the most steps: ";
    for (size_t i = 0; i < counts.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += "memory " + std::to_string(counts[i].memory + 1) + " with " +
                std::to_string(counts[i].steps);
    }
    return text + ".";
}

// A time to the millisecond where it has milliseconds ("1.234s", "1:01.050"); otherwise the
// text of a time field ("2h00:00", "1h49:13.2").
std::string ExactTimeText(TimeValue time)
{
    // Negative times are special values and not lengths. Sending them off here also keeps the
    // divisions and remainders below free of negative numbers.
    if (time < 0 || time % kMsPerTimeWord == 0)
        return TimeFieldText(time);
    char text[48];
    // For example 1234 gives 1 and 234, "1.234s", and 61050 takes the other branch, where the
    // remainder 50 is padded to ".050".
    if (time < kMsPerMinute)
        std::snprintf(text, sizeof text, "%d.%03ds", time / kMsPerSecond, time % kMsPerSecond);
    else
        std::snprintf(text, sizeof text, "%s.%03d", TimeText(time).c_str(), time % kMsPerSecond);
    return text;
}

}  // namespace

// Expects the changes of one memory next to each other: a new line starts whenever the memory
// differs from the one before, so a scattered list would name a memory more than once.
std::string DescribeChangedTimes(const std::vector<ChangedTime>& list)
{
    std::string text;
    int memory = -1;
    for (const ChangedTime& change : list) {
        if (change.memory != memory) {
            // Ends the line of the previous memory; the first memory has none before it, which the
            // starting -1 marks.
            if (memory >= 0)
                text += ".\n";
            memory = change.memory;
            text += "Memory " + std::to_string(memory + 1) + ": ";
        } else {
            text += "; ";
        }
        text += "step " + std::to_string(change.slot + 1) +
                (change.fade ? "'s fade " : "'s duration ") + ExactTimeText(change.time) +
                " becomes " + ExactTimeText(change.written);
    }
    // The loop closes a line only when another memory follows, so the last one gets its full stop
    // here. An empty list stays an empty string.
    if (!text.empty())
        text += '.';
    return text;
}

std::string TooBigMessage(const ShowRef& show, const ImagePages& pages, ImagePurpose purpose)
{
    // A show only described or compared is refused with the first line alone, as before.
    const char* notDone = NotDoneLine(purpose);
    if (!notDone)
        return TooManyStepsMessage(pages.limit);
    std::string text = TooManyStepsMessage(pages.limit) + "\n" + notDone + "\n";
    text += "It needs " + std::to_string(pages.used) +
            " step pages, one for each step and one for each memory without steps; the image "
            "holds " +
            std::to_string(pages.limit);
    if (pages.preheat || pages.mask || pages.mask16)
        text += " with " + TablesInUse(pages) + " in use";
    text += ".";
    const std::string most = MostStepsLine(show);
    if (!most.empty())
        text += "\n" + most;
    return text;
}

EncodedShow EncodeShow(const ShowRef& show, ImagePurpose purpose)
{
    EncodedShow encoded;
    // The encoder writes through a bare pointer, so the buffer must have its full size beforehand.
    encoded.image.resize(kImageSize);
    int pageLimit = 0;
    encoded.fits = EncodeImage(show, encoded.image.data(), &pageLimit);
    // Must come before TooBigMessage, which takes its numbers from these counts.
    encoded.pages = CountImagePages(show);
    if (!encoded.fits)
        encoded.tooBig = TooBigMessage(show, encoded.pages, purpose);
    encoded.leftOut = FindLeftOutSteps(show);
    encoded.changedTimes = FindChangedTimes(show);

    const char* question = GoOnQuestion(purpose);
    // The lists are filled by now, so a caller that asks nothing can still report them.
    if (!question || (encoded.leftOut.empty() && encoded.changedTimes.empty()))
        return encoded;
    std::string text;
    if (!encoded.leftOut.empty())
        text += "These steps would be left out:\n\n" + DescribeLeftOutSteps(encoded.leftOut) +
                "\n\n";
    if (!encoded.changedTimes.empty())
        text += "These times would change:\n\n" + DescribeChangedTimes(encoded.changedTimes) +
                "\n\n";
    // Left-out steps decide the caption even when times change too; the text still lists both. The
    // question is also made for a show that does not fit, so fits has to be looked at first.
    encoded.lossCaption = encoded.leftOut.empty() ? "Times Changed" : "Steps Left Out";
    encoded.lossQuestion = text + question;
    return encoded;
}
