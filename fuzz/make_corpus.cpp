// Writes the seed images of the image fuzzer into the folder named on the command line
// (fuzz/corpus/image_fuzzer): an empty show, a rich show, an older-layout image and an erased
// controller.

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "show/device_image.h"
#include "show/device_options.h"

namespace {

using Image = std::vector<uint8_t>;

bool WriteImage(const std::string& path, const Image& image)
{
    // Mode "wb" replaces an existing file but creates no folder, so the target folder must already
    // exist.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
    // Closing comes first in the condition so that the file is closed even after a short write; a
    // failed flush of buffered bytes also counts as failure.
    return std::fclose(file) == 0 && written;
}

void FillRichShow(ShowData& show)
{
    ShowRef ref = show.Ref();
    ResetShow(ref);
    uint8_t value = 1;
    // Options get 1, 2, 3 and so on in table order, so neighbouring fields hold different values.
    for (const OptionDescription& option : kOptionTable)
        show.settings.*option.field = value++;
    for (int i = 0; i < kTableEntries; ++i) {
        show.settings.groups[i] = i / 4;
        show.settings.switchDelays[i] = 1 + i * 3;
    }
    show.settings.switchModes = 0x0F0F00FFu;
    for (int c = 0; c < kChannels; ++c) {
        show.preheat[c] = static_cast<uint8_t>(c % 4 == 0 ? 20 : 0);
        show.mask[c] = static_cast<uint8_t>(c < 24 ? 255 : 0);
        show.mask16[c] = static_cast<uint8_t>(c % 8 == 0 ? 1 : 0);
    }
    const TimeValue times[] = {0, 500, 2000, 60000, 3723000, 6553200, kTimeStop, kTimeOff};
    uint8_t levels[kChannels];
    for (int m = 0; m < kMemories; ++m) {
        // Memory 0 gets 40 steps; the others get 1, 2 or 0 in turn, so memories 3, 6, 9 and so on
        // stay as the reset left them.
        const int steps = m == 0 ? 40 : m % 3;
        for (int j = 0; j < steps; ++j) {
            for (int c = 0; c < kChannels; ++c)
                levels[c] = static_cast<uint8_t>((m * 17 + j * 5 + c) * (c % 2 ? 1 : 3));
            show.memories[m].SetStep(j, times[j % 8], times[(m + j) % 8], levels);
        }
    }
}

// Stores the value low byte first, so 1000 becomes E8 03 00 00. The caller must keep offset + 3
// inside the image, as nothing checks it here.
void Put32(Image& image, int offset, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        image[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

Image OlderLayoutImage()
{
    Image image(kImageSize, 0xFF);
    image[kVersionOffset] = kImageVersionOlder;
    for (int i = 0; i < kOlderOptionCount; ++i)
        image[kOlderOptionOffset + i] = static_cast<uint8_t>(i);
    for (int m = 0; m < kOlderMemories; m += 3) {
        // Even memories fill every place, odd ones every second place; the skipped places keep
        // their 0xFF bytes.
        for (int j = 0; j < kOlderPlaces; j += 1 + m % 2) {
            const int times = m * kOlderTimeMemoryStride + j * kOlderTimePlaceStride;
            Put32(image, times, 1000 * j);
            Put32(image, times + 4, j == 4 ? kTimeStop : 5000 + 150 * j);
            std::memset(&image[kOlderLevelsOffset + m * kOlderLevelsMemoryStride + j * kPageSize],
                        (m * 10 + j) * 3, kPageSize);
        }
    }
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_corpus FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    auto show = std::make_unique<ShowData>();
    ShowRef ref = show->Ref();
    Image empty(kImageSize);
    Image rich(kImageSize);
    ResetShow(ref);
    bool made = EncodeImage(ref, empty.data());
    FillRichShow(*show);
    // After the first failure the remaining encodes and writes are skipped, but files already
    // written stay.
    made = made && EncodeImage(ref, rich.data());
    made = made && WriteImage(folder + "/empty-show", empty) &&
           WriteImage(folder + "/rich-show", rich) &&
           WriteImage(folder + "/older-layout", OlderLayoutImage()) &&
           WriteImage(folder + "/erased", Image(kImageSize, 0xFF));
    if (!made) {
        std::fprintf(stderr, "make_corpus: could not write the seeds into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
