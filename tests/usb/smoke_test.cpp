/*
 * Runs the connection steps one by one against an emulated controller, then writes a full
 * 65536-byte image, reads it back and compares. The two transfer times are printed for information
 * and not checked.
 */
#include <gtest/gtest.h>
#include <chrono>
#include "device/controller_link.h"
#include "tests/usb/emulated_controller.h"

TEST(Smoke, Connects)
{
    EmulatedController controller;
    ASSERT_TRUE(controller.IsReady()) << controller.Error();
    dxControllerLink link;
    ASSERT_TRUE(link.Open(kControllerVendorId, kControllerProductId));
    EXPECT_TRUE(link.VendorRequest(1, 0));
    EXPECT_TRUE(link.Identify());
    EXPECT_EQ(link.BaseAddress(), controller.BaseAddress());
    EXPECT_EQ(link.FirmwareVersion(), 0x0123);
    std::vector<uint8_t> image(65536);
    // Adding i / 256 makes neighbouring 256-byte blocks differ: byte 0 is 0, while byte 256 is
    // 1792 + 1, which truncates to 1.
    for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 7 + i / 256);
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(link.WriteMemory(image.data(), 65536));
    auto t1 = std::chrono::steady_clock::now();
    std::vector<uint8_t> back(65536);
    EXPECT_TRUE(link.ReadMemory(back.data(), 65536));
    auto t2 = std::chrono::steady_clock::now();
    EXPECT_EQ(back, image);
    printf("write %lld ms read %lld ms\n", (long long)std::chrono::duration_cast<std::chrono::milliseconds>(t1-t0).count(), (long long)std::chrono::duration_cast<std::chrono::milliseconds>(t2-t1).count());
}
