/*
 * Checks dxUsbDevice on its own, below the command protocol, by driving it against an emulated
 * controller and comparing its results with what the controller recorded. The tests cover opening
 * and claiming, the shared libusb context, control and bulk transfers, and failures. Throughout, a
 * failed bulk transfer shows as a count of 0 and a failed open or control request as false.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "device/controller_link.h"
#include "device/usb_device.h"
#include "tests/usb/emulated_controller.h"
#include "tests/usb/packet_helpers.h"

namespace {

constexpr unsigned kShortTimeoutMs = 100;

TEST(UsbDevice, NoControllerNoDevice)
{
    // The bus exists but carries no device, so Open has nothing to match and the transfers below
    // run on a device that was never opened.
    EmulatedController bus(false);
    ASSERT_TRUE(bus.IsReady()) << bus.Error();
    dxUsbDevice device(0x02, 0x81);
    EXPECT_FALSE(device.Open(kControllerVendorId, kControllerProductId));
    EXPECT_FALSE(device.IsOpen());
    uint8_t bytes[4] = {4, 0, 2, 0};
    EXPECT_FALSE(device.VendorRequest(1, 0));
    EXPECT_EQ(device.Write(bytes, 4, kShortTimeoutMs), 0u);
    EXPECT_EQ(device.Read(bytes, 4, kShortTimeoutMs), 0u);
}

// Gives each test its own plugged controller and a closed device. The member order matters: device
// is destroyed before controller, whose destructor needs every device closed before it ends the
// libusb context.
class UsbDeviceTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running on a bus that was not built.
    void SetUp() override { ASSERT_TRUE(controller.IsReady()) << controller.Error(); }

    EmulatedController controller;
    dxUsbDevice device{0x02, 0x81};
};

TEST_F(UsbDeviceTest, OpensOnlyTheMatchingDevice)
{
    // One id is wrong at a time, so a match on vendor or product alone would be caught.
    EXPECT_FALSE(device.Open(kControllerVendorId, 0x0B43));
    EXPECT_FALSE(device.Open(0x1782, kControllerProductId));
    EXPECT_FALSE(controller.InterfaceClaimed());
    ASSERT_TRUE(device.Open(kControllerVendorId, kControllerProductId));
    EXPECT_TRUE(controller.InterfaceClaimed());
}

TEST_F(UsbDeviceTest, CloseReleasesAndIsHarmlessTwice)
{
    ASSERT_TRUE(device.Open(kControllerVendorId, kControllerProductId));
    device.Close();
    EXPECT_FALSE(device.IsOpen());
    EXPECT_FALSE(controller.InterfaceClaimed());
    device.Close();
    EXPECT_FALSE(device.IsOpen());
    uint8_t bytes[4] = {4, 0, 2, 0};
    EXPECT_EQ(device.Write(bytes, 4, kShortTimeoutMs), 0u);
    EXPECT_FALSE(device.VendorRequest(1, 0));
    // The write after Close must be refused before it reaches the bus, so the controller has
    // logged no packet.
    EXPECT_TRUE(controller.Requests().empty());
}

TEST_F(UsbDeviceTest, OpenAgainClosesTheOldHandleFirst)
{
    ASSERT_TRUE(device.Open(kControllerVendorId, kControllerProductId));
    // The emulated interface refuses a second claim, as usbfs does for another handle, so the
    // second claim succeeds only after the first handle let go.
    ASSERT_TRUE(device.Open(kControllerVendorId, kControllerProductId));
    EXPECT_TRUE(device.IsOpen());
    EXPECT_TRUE(controller.InterfaceClaimed());
    // Two claims show that the second Open made a new one instead of keeping the first handle.
    EXPECT_EQ(controller.ClaimCount(), 2);
}

TEST_F(UsbDeviceTest, InterfaceHeldElsewhereIsSkipped)
{
    controller.SetInterfaceBusy(true);
    EXPECT_FALSE(device.Open(kControllerVendorId, kControllerProductId));
    EXPECT_FALSE(device.IsOpen());
    controller.SetInterfaceBusy(false);
    EXPECT_TRUE(device.Open(kControllerVendorId, kControllerProductId));
}

TEST_F(UsbDeviceTest, LibusbContextIsKeptWhileADeviceIsOpen)
{
    ASSERT_TRUE(device.Open(kControllerVendorId, kControllerProductId));
    // The shutdown is refused while a handle depends on the context, and the request after it
    // shows that the handle still works. Once the device is closed the shutdown succeeds, and a
    // later Open has to set the context up again.
    EXPECT_FALSE(dxUsbDevice::ShutdownLibusb());
    EXPECT_TRUE(device.VendorRequest(1, 0));
    device.Close();
    EXPECT_TRUE(dxUsbDevice::ShutdownLibusb());
    EXPECT_TRUE(device.Open(kControllerVendorId, kControllerProductId));
}

TEST_F(UsbDeviceTest, VendorRequestSetupBytes)
{
    ASSERT_TRUE(device.Open(kControllerVendorId, kControllerProductId));
    EXPECT_TRUE(device.VendorRequest(0x21, 0xBEEF));
    // Setup packet layout: 0x40 is a host-to-device vendor request to the device, 0x21 the
    // request, then the value 0xBEEF with its low byte first, and a zero index and length.
    const Packet setup = {0x40, 0x21, 0xEF, 0xBE, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(controller.ControlRequests(), std::vector<Packet>{setup});
}

TEST_F(UsbDeviceTest, BulkWriteAndReadCountBytes)
{
    ASSERT_TRUE(device.Open(kControllerVendorId, kControllerProductId));
    // Seven bytes in all: length 7, code 0x4300, which is the request code 0x0300 with bit 14 set,
    // and three payload bytes.
    controller.ScriptReply({0x07, 0x00, 0x00, 0x43, 9, 8, 7});
    const Packet request = MakePacket(0x0300, {1, 2});
    EXPECT_EQ(device.Write(request.data(), 6, kShortTimeoutMs), 6u);
    EXPECT_EQ(controller.Requests(), std::vector<Packet>{request});
    Packet buffer(516, 0);
    // The read offers room for 516 bytes but ends with the short packet, so it returns the 7 bytes
    // that arrived.
    EXPECT_EQ(device.Read(buffer.data(), 516, kShortTimeoutMs), 7u);
    EXPECT_EQ(buffer[6], 7);
}

TEST_F(UsbDeviceTest, ReadTimeOutGivesZero)
{
    ASSERT_TRUE(device.Open(kControllerVendorId, kControllerProductId));
    Packet buffer(516);
    const auto start = std::chrono::steady_clock::now();
    // No request was written, so no reply is pending and the read has to wait out its full
    // timeout.
    EXPECT_EQ(device.Read(buffer.data(), 516, kShortTimeoutMs), 0u);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kShortTimeoutMs));
    EXPECT_TRUE(device.IsOpen());

    // The cancelled transfer leaves nothing behind: the next exchange works.
    controller.ScriptReply({0x04, 0x00, 0x00, 0x43});
    const Packet request = MakePacket(0x0300);
    EXPECT_EQ(device.Write(request.data(), 4, kShortTimeoutMs), 4u);
    EXPECT_EQ(device.Read(buffer.data(), 516, kShortTimeoutMs), 4u);
}

TEST_F(UsbDeviceTest, StalledTransfersGiveZero)
{
    ASSERT_TRUE(device.Open(kControllerVendorId, kControllerProductId));
    const Packet request = MakePacket(0x0300);
    Packet buffer(516);
    controller.FailRequest(ControllerFault::StallWrite);
    EXPECT_EQ(device.Write(request.data(), 4, kShortTimeoutMs), 0u);
    // The first fault was used up by the write before it. This one lets the request through, so
    // the write returns 4 and only the read fails.
    controller.FailRequest(ControllerFault::StallRead);
    EXPECT_EQ(device.Write(request.data(), 4, kShortTimeoutMs), 4u);
    EXPECT_EQ(device.Read(buffer.data(), 516, kShortTimeoutMs), 0u);
    EXPECT_TRUE(device.IsOpen());
}

TEST_F(UsbDeviceTest, UnpluggedDeviceFailsEveryTransfer)
{
    ASSERT_TRUE(device.Open(kControllerVendorId, kControllerProductId));
    controller.Unplug();
    const Packet request = MakePacket(0x0300);
    Packet buffer(516);
    EXPECT_EQ(device.Write(request.data(), 4, kShortTimeoutMs), 0u);
    EXPECT_EQ(device.Read(buffer.data(), 516, kShortTimeoutMs), 0u);
    EXPECT_FALSE(device.VendorRequest(1, 0));
    // Losing the controller does not close the device by itself; IsOpen stays true until Close is
    // called.
    EXPECT_TRUE(device.IsOpen());
    device.Close();
    EXPECT_FALSE(device.Open(kControllerVendorId, kControllerProductId));
}

}  // namespace
