// Connects to the first controller it finds, reports what it learnt and checks one level
// exchange and a memory round trip. Run under with-emulated-controller it shows that a child
// process reaches the emulated controller; exit status 0 means every step worked.

#include <cstdio>
#include <vector>

#include "device/controller_link.h"

int main()
{
    dxControllerLink link;
    if (!link.Connect()) {
        std::printf("no controller\n");
        return 1;
    }
    std::printf("connected: firmware %04x, base address %08x\n",
                static_cast<unsigned>(link.FirmwareVersion()), link.BaseAddress());

    std::vector<uint8_t> levels(kMaxPayload, 128);
    std::vector<uint8_t> live(kMaxPayload, 0);
    const int received = link.ExchangeDmx(levels.data(), kMaxPayload, live.data());
    std::printf("exchange: %d levels\n", received);

    std::vector<uint8_t> image(4 * kMemoryBlock);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 13);
    std::vector<uint8_t> back(image.size());
    const bool copied = link.WriteMemory(image.data(), static_cast<int>(image.size())) &&
                        link.ReadMemory(back.data(), static_cast<int>(back.size())) &&
                        back == image;
    std::printf("memory round trip: %s\n", copied ? "equal" : "failed");
    return received >= 0 && copied ? 0 : 1;
}
