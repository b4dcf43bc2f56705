/*
 * Drives a dxControllerLink against an emulated USB controller and checks both ends: the results
 * the link returns and the exact bytes the controller logged. Tests take one of two ways in.
 * OpenScripted feeds the link a hand-made info reply, and the packets that follow are scripted as
 * well, while Connect relies on the controller's own answers and memory. Both clear the log when
 * they are done, so the request counts in a test start from zero.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "device/controller_link.h"
#include "tests/usb/emulated_controller.h"
#include "tests/usb/packet_helpers.h"

namespace {

// The link learns this address only from the info reply, so finding it in a later request shows
// that the identified address is used.
constexpr uint32_t kScriptedBase = 0x00C0FF00;

// An info reply payload: words A, B, C, the base address and the text at offset 64, cut to
// length bytes.
Packet InfoPayload(const std::string& text, size_t length = 192)
{
    // Sized for the fixed words and the whole text, so that no write below leaves the buffer; the
    // resize at the end makes the cut. For "Boot 3.14" and length 71 the buffer has 64 + 9 = 73
    // bytes first, and the last two characters are then lost.
    Packet info(std::max<size_t>(length, 64 + text.size()), 0);
    info[16] = 0x11, info[17] = 0x22, info[18] = 0x33, info[19] = 0x44;
    const Packet base = Le32(kScriptedBase);
    std::copy(base.begin(), base.end(), info.begin() + 24);
    info[28] = 0x55, info[29] = 0x66, info[30] = 0x77, info[31] = 0x88;
    std::memcpy(info.data() + 64, text.data(), text.size());
    info.resize(length);
    return info;
}

// The emulated controller is declared first so that the link is closed before the bus goes.
class LinkTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp skips the test body, so a bus that cannot be emulated is reported
    // as such and not as a fault of the link.
    void SetUp() override { ASSERT_TRUE(controller.IsReady()) << controller.Error(); }

    // Opens the link and identifies it with a scripted info reply, leaving an empty log.
    void OpenScripted()
    {
        ASSERT_TRUE(link.Open(kControllerVendorId, kControllerProductId));
        // Must be queued before Identify asks, or the controller would answer from its own
        // settings.
        controller.ScriptReply(MakePacket(0x4002, InfoPayload("Version 1.23")));
        ASSERT_TRUE(link.Identify());
        controller.ClearLog();
    }

    void Connect()
    {
        // Tests that look into the emulated memory come in this way: the link gets the
        // controller's real base address, so its writes land in that memory.
        ASSERT_TRUE(link.Connect());
        controller.ClearLog();
    }

    EmulatedController controller;
    dxControllerLink link;
};

// One row of the Transact table. A requestSize of 0 also keeps the reply from being scripted.
struct TransactCase {
    const char* name;
    int length;         // payload bytes offered
    bool payload;       // false: no payload buffer
    int capacity;       // reply buffer size offered
    Packet reply;       // what the controller sends back; empty: nothing
    int expected;       // Transact's result
    size_t requestSize; // bytes the controller received; 0: nothing was written
};

TEST_F(LinkTest, TransactRequestsAndReplies)
{
    OpenScripted();
    const Packet fiveBytes = {1, 2, 3, 4, 5};
    // The results are plain numbers, so a changed result code fails here. The largest request has
    // 4 header bytes and 512 of payload, 516 in all. The two rows with a wrong length field send 9
    // bytes that claim to be 8 and 10.
    const TransactCase cases[] = {
        {"512-byte payload fits one packet", 512, true, 16, MakePacket(0x4300, fiveBytes), 5, 516},
        {"513-byte payload is refused", 513, true, 16, MakePacket(0x4300), -1, 0},
        {"negative length is refused", -1, true, 16, MakePacket(0x4300), -1, 0},
        {"missing payload is refused", 3, false, 16, MakePacket(0x4300), -1, 0},
        {"empty request and reply", 0, false, 16, MakePacket(0x4300), 0, 4},
        {"reply cut to the capacity", 2, true, 3, MakePacket(0x4300, fiveBytes), 3, 6},
        {"negative capacity copies nothing", 2, true, -4, MakePacket(0x4300, fiveBytes), 0, 6},
        {"reply code without bit 14", 2, true, 16, MakePacket(0x0300, fiveBytes), -1, 6},
        {"reply code of another command", 2, true, 16, MakePacket(0x4200, fiveBytes), -1, 6},
        {"three bytes back", 2, true, 16, {0x03, 0x00, 0x00}, -4, 6},
        {"length field one short", 2, true, 16, {0x08, 0x00, 0x00, 0x43, 1, 2, 3, 4, 5}, -5, 6},
        {"length field one long", 2, true, 16, {0x0A, 0x00, 0x00, 0x43, 1, 2, 3, 4, 5}, -5, 6},
    };
    for (const TransactCase& c : cases) {
        SCOPED_TRACE(c.name);
        controller.ClearLog();
        // One byte more than the length, so that the buffer is not empty and its pointer not null
        // when the length is 0 or negative.
        const Packet payload = Pattern(std::max(c.length, 0) + 1, 9);
        // The controller uses up one scripted reply for each request it receives. A refused row
        // sends no request, so its reply would stay queued and answer the next row.
        if (c.requestSize > 0)
            controller.ScriptReply(c.reply);
        Packet reply(32, 0xEE);
        const int result = link.Transact(0x0300, c.payload ? payload.data() : nullptr, c.length,
                                         reply.data(), c.capacity);
        EXPECT_EQ(result, c.expected);

        const auto requests = controller.Requests();
        if (c.requestSize == 0) {
            EXPECT_TRUE(requests.empty());
            continue;
        }
        ASSERT_EQ(requests.size(), 1u);
        const Packet& request = requests[0];
        ASSERT_EQ(request.size(), c.requestSize);
        // The length includes the header and comes low byte first: 516 is 0x0204 and arrives as 04
        // 02. Command 0x0300 follows as 00 03.
        EXPECT_EQ(request[0] | request[1] << 8, static_cast<int>(c.requestSize));
        EXPECT_EQ(request[2], 0x00);
        EXPECT_EQ(request[3], 0x03);
        EXPECT_TRUE(std::equal(request.begin() + 4, request.end(), payload.begin()));
        // Only as many bytes as the result says may change. After a negative result all 32 still
        // hold the marker, so a reply must pass its checks before it is copied.
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(reply[i], i < std::max(result, 0) ? fiveBytes[i] : 0xEE) << "byte " << i;
    }
}

// With no buffer the result is the full payload length, unlike the table row with capacity 3,
// where it is the number of bytes copied.
TEST_F(LinkTest, TransactWithoutReplyBufferReturnsThePayloadLength)
{
    OpenScripted();
    controller.ScriptReply(MakePacket(0x4007, Pattern(260)));
    EXPECT_EQ(link.Transact(kCmdFinishWrite, nullptr, 0, nullptr, 0), 260);
}

TEST_F(LinkTest, TransactTimesOutWithoutReply)
{
    OpenScripted();
    // An empty scripted packet keeps the controller silent; without it the controller would answer
    // this command by itself.
    controller.ScriptReply({});
    uint8_t reply[8];
    EXPECT_EQ(link.Transact(kCmdReadDmx, nullptr, 0, reply, 8), kLinkShortReply);
}

TEST_F(LinkTest, IdentifyReadsWordsAndVersion)
{
    ASSERT_TRUE(link.Open(kControllerVendorId, kControllerProductId));
    // The version keeps one decimal digit in each hex digit, two before the first dot and two
    // after it: 2.05 gives 0x0205, and 12.3 gives 0x1230 because the missing digit counts as 0.
    // "Ver. 4.56" gives 0, since the search does not go on to the second dot. In the row with 127
    // letters the 1 sits at offset 191, the last byte used, and the dot at 192.
    const struct {
        std::string text;
        size_t infoLength;
        int32_t version;
    } cases[] = {
        {"Version 2.05", 192, 0x0205},
        {"Rev 12.3", 192, 0x1230},
        {"V1.2", 192, 0},
        {"Boot 3.14", 192, 0x0314},
        {"Corvane DMX Version 1.23 (c) 1.45", 192, 0x0123},
        {"Version 1x2a", 192, 0},
        {"Ver. 4.56", 192, 0},
        {"Boot 3.14", 64 + 7, 0x0300},                  // the text ends after "Boot 3."
        {std::string(127, 'x') + "1.23", 256, 0},       // the dot lies past the 192 bytes used
        {"Version 9.87", 64, 0},                         // no text at all
        {"", 32, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.infoLength) + " bytes");
        controller.ClearLog();
        controller.ScriptReply(MakePacket(0x4002, InfoPayload(c.text, c.infoLength)));
        // The same link identifies itself again for each row, so a 0 after a row with a version
        // also shows that the old value is replaced.
        ASSERT_TRUE(link.Identify());
        EXPECT_EQ(link.FirmwareVersion(), c.version);
        EXPECT_EQ(link.BaseAddress(), kScriptedBase);
        EXPECT_EQ(link.InfoWordA(), 0x2211);
        EXPECT_EQ(link.InfoWordB(), 0x4433);
        EXPECT_EQ(link.InfoWordC(), 0x88776655u);
        EXPECT_EQ(controller.Requests(), std::vector<Packet>{Packet({0x04, 0x00, 0x02, 0x00})});
    }
}

TEST_F(LinkTest, IdentifyFailsWithoutBaseAddress)
{
    ASSERT_TRUE(link.Open(kControllerVendorId, kControllerProductId));
    // The payload must reach the end of word C at offset 31. With 31 bytes the base address at 24
    // to 27 is complete, yet the reply is refused and the address stays 0.
    for (size_t length : {size_t{31}, size_t{0}}) {
        SCOPED_TRACE(length);
        controller.ScriptReply(MakePacket(0x4002, InfoPayload("", length)));
        EXPECT_FALSE(link.Identify());
        EXPECT_EQ(link.BaseAddress(), 0u);
    }
    controller.ScriptReply(MakePacket(0x0002, InfoPayload("Version 1.23")));
    EXPECT_FALSE(link.Identify());
}

TEST_F(LinkTest, ConnectSendsVendorRequestAndIdentifies)
{
    // Both settings travel in the info reply, so they have to be in place before Connect asks for
    // it.
    controller.SetBaseAddress(0x00234500);
    controller.SetIdentification("Corvane Version 4.07");
    ASSERT_TRUE(link.Connect());
    EXPECT_TRUE(link.IsOpen());
    EXPECT_EQ(link.BaseAddress(), 0x00234500u);
    EXPECT_EQ(link.FirmwareVersion(), 0x0407);
    // A USB setup packet: 0x40 is a vendor request from host to device, followed by request 1 and
    // a value, index and length of 0.
    const Packet vendorRequestOne = {0x40, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(controller.ControlRequests(), std::vector<Packet>{vendorRequestOne});
    EXPECT_EQ(controller.Requests(), std::vector<Packet>{MakePacket(kCmdInfo)});
}

TEST_F(LinkTest, ConnectFailsAndClosesOnShortInfo)
{
    // 31 bytes are one too few, and the 32 further down are just enough. A failed Connect must
    // give the interface back, because the controller refuses a second claim while one is held.
    for (int length : {0, 31}) {
        SCOPED_TRACE(length);
        controller.SetInfoLength(length);
        EXPECT_FALSE(link.Connect());
        EXPECT_FALSE(link.IsOpen());
        EXPECT_FALSE(controller.InterfaceClaimed());
    }
    controller.SetInfoLength(32);
    EXPECT_TRUE(link.Connect());
}

TEST(LinkWithoutController, ConnectFails)
{
    // A bus without a device still counts as ready; only a failed set-up does not.
    EmulatedController unplugged(false);
    ASSERT_TRUE(unplugged.IsReady()) << unplugged.Error();
    dxControllerLink link;
    EXPECT_FALSE(link.Connect());
    EXPECT_FALSE(link.IsOpen());
    EXPECT_TRUE(unplugged.Requests().empty());
    EXPECT_TRUE(unplugged.ControlRequests().empty());
}

TEST_F(LinkTest, ReadMemoryOf300BytesAsksForTwoBlocks)
{
    OpenScripted();
    const Packet first = Pattern(256, 1);
    const Packet second = Pattern(256, 2);
    Packet reply = Le32(kScriptedBase);
    reply.insert(reply.end(), first.begin(), first.end());
    controller.ScriptReply(MakePacket(0x4006, reply));
    reply = Le32(kScriptedBase + 256);
    reply.insert(reply.end(), second.begin(), second.end());
    controller.ScriptReply(MakePacket(0x4006, reply));

    // The bytes from 300 on are a guard. The second reply brings 256 bytes, but only 300 - 256 =
    // 44 of them may be stored.
    Packet image(310, 0xAB);
    ASSERT_TRUE(link.ReadMemory(image.data(), 300));

    const auto requests = controller.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // 0x0108 is 264: 4 header bytes, 4 of address and 256 of filler. The last block is asked
        // for in full too, even if only part of it is wanted.
        Packet expected = {0x08, 0x01, 0x06, 0x00};
        const Packet address = Le32(kScriptedBase + 256 * static_cast<uint32_t>(i));
        expected.insert(expected.end(), address.begin(), address.end());
        expected.insert(expected.end(), 256, 0xFF);
        EXPECT_EQ(requests[i], expected) << "request " << i;
    }
    EXPECT_TRUE(std::equal(first.begin(), first.end(), image.begin()));
    EXPECT_TRUE(std::equal(second.begin(), second.begin() + 44, image.begin() + 256));
    EXPECT_EQ(image[300], 0xAB);
}

TEST_F(LinkTest, ReadMemoryShortReplyLeavesFiller)
{
    OpenScripted();
    Packet reply = Le32(0x12345678);  // the reply's address is not compared
    reply.insert(reply.end(), {1, 2, 3});
    controller.ScriptReply(MakePacket(0x4006, reply));
    // Zeroed first, so that any 0xFF found later was put there by ReadMemory.
    Packet image(256, 0);
    ASSERT_TRUE(link.ReadMemory(image.data(), 256));
    EXPECT_EQ(Packet(image.begin(), image.begin() + 4), Packet({1, 2, 3, 0xFF}));
    EXPECT_EQ(image[255], 0xFF);
}

TEST_F(LinkTest, ReadMemoryStopsAtAFailedBlock)
{
    OpenScripted();
    // An address without data still passes as a good block. The second reply has code 0x4005
    // instead of 0x4006, which ends the read after two of the four blocks.
    controller.ScriptReply(MakePacket(0x4006, Le32(kScriptedBase)));
    controller.ScriptReply(MakePacket(0x4005, Le32(kScriptedBase)));
    Packet image(1024);
    EXPECT_FALSE(link.ReadMemory(image.data(), 1024));
    EXPECT_EQ(controller.Requests().size(), 2u);
}

TEST_F(LinkTest, LengthZeroAndNegativeMemoryTransfers)
{
    OpenScripted();
    uint8_t image[4] = {};
    EXPECT_TRUE(link.ReadMemory(image, 0));
    EXPECT_TRUE(controller.Requests().empty());
    EXPECT_FALSE(link.ReadMemory(image, -1));
    EXPECT_FALSE(link.WriteMemory(image, -1));
    EXPECT_TRUE(controller.Requests().empty());

    // Writing 0 bytes sends no block but still sends the finish command, whereas reading 0 bytes
    // sends nothing.
    controller.ScriptReply(MakePacket(0x4007));
    EXPECT_TRUE(link.WriteMemory(image, 0));
    EXPECT_EQ(controller.Requests(), std::vector<Packet>{Packet({0x04, 0x00, 0x07, 0x00})});
}

TEST_F(LinkTest, WriteMemoryPadsTheLastBlock)
{
    Connect();
    const Packet image = Pattern(300, 5);
    ASSERT_TRUE(link.WriteMemory(image.data(), 300));

    const auto requests = controller.Requests();
    ASSERT_EQ(requests.size(), 3u);
    // 300 bytes make two blocks and a finish command. This is the second block, with the 44 bytes
    // left over and 212 of filler.
    Packet last = {0x08, 0x01, 0x05, 0x00};
    const Packet address = Le32(controller.BaseAddress() + 256);
    last.insert(last.end(), address.begin(), address.end());
    last.insert(last.end(), image.begin() + 256, image.end());
    last.insert(last.end(), 212, 0xFF);
    EXPECT_EQ(requests[1], last);
    EXPECT_EQ(requests[2], MakePacket(kCmdFinishWrite));
    EXPECT_EQ(controller.FinishCount(), 1);
}

TEST_F(LinkTest, WriteMemoryStopsAtAFailedBlockWithoutFinish)
{
    Connect();
    // Two blocks pass and the third gets the wrong code. Connect has already used up its info
    // request, so the skip count covers blocks only.
    controller.FailRequest(ControllerFault::WrongCode, 2);
    const Packet image = Pattern(1024);
    EXPECT_FALSE(link.WriteMemory(image.data(), 1024));
    EXPECT_EQ(controller.Requests().size(), 3u);
    EXPECT_EQ(controller.FinishCount(), 0);
    const Packet memory = controller.Memory();
    // The controller stores a block before its reply is spoilt, so the refused third block is in
    // memory as well: 3 * 256 = 768 bytes.
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 768, memory.begin()));
}

TEST_F(LinkTest, WriteMemoryIgnoresTheFinishReply)
{
    Connect();
    // Skips the only block and so hits the reply to the finish command, which the controller has
    // carried out by then.
    controller.FailRequest(ControllerFault::WrongCode, 1);
    const Packet image = Pattern(256);
    EXPECT_TRUE(link.WriteMemory(image.data(), 256));
    EXPECT_EQ(controller.FinishCount(), 1);
}

TEST_F(LinkTest, FullImageWrittenAndReadBack)
{
    controller.SetBaseAddress(0x00A00000);
    Connect();
    const Packet image = Pattern(65536, 17);
    ASSERT_TRUE(link.WriteMemory(image.data(), 65536));

    const auto requests = controller.Requests();
    // 65536 / 256 = 256 blocks and one finish command; the last block goes to 0x00A0FF00.
    ASSERT_EQ(requests.size(), 257u);
    for (uint32_t block = 0; block < 256; ++block) {
        const Packet& request = requests[block];
        ASSERT_EQ(request.size(), 264u);
        EXPECT_EQ(Packet(request.begin() + 4, request.begin() + 8), Le32(0x00A00000 + 256 * block));
    }
    EXPECT_EQ(requests[256], MakePacket(kCmdFinishWrite));
    EXPECT_EQ(controller.Memory(), image);

    Packet back(65536, 0);
    ASSERT_TRUE(link.ReadMemory(back.data(), 65536));
    EXPECT_EQ(back, image);
}

TEST_F(LinkTest, DmxReadAndExchange)
{
    Connect();
    const Packet live = Pattern(512, 40);
    controller.SetLiveLevels(live);
    Packet levels(512, 0);
    EXPECT_EQ(link.ReadDmx(levels.data()), 512);
    EXPECT_EQ(levels, live);
    EXPECT_EQ(controller.Requests(), std::vector<Packet>{MakePacket(kCmdReadDmx)});

    const Packet sent = Pattern(512, 99);
    // Fewer levels come back than were sent. The result counts those received, and the reply
    // buffer keeps its marker from index 100 on.
    controller.SetLiveLevels(Packet(100, 7));
    Packet reply(512, 0xEE);
    EXPECT_EQ(link.ExchangeDmx(sent.data(), 512, reply.data()), 100);
    EXPECT_EQ(controller.ReceivedLevels(), sent);
    EXPECT_EQ(reply[99], 7);
    EXPECT_EQ(reply[100], 0xEE);
}

// Each fault meets one live level exchange, as the 40 ms tick sends it; -1 must stay apart
// from the codes that end the connection.
TEST(LinkFaults, EachFaultGivesItsResult)
{
    // The two late rows need the link's time-out to lie between 200 and 1300 ms. A missing reply,
    // a stalled read and an unplug give the same result, because in each the request was written
    // and only the read failed.
    const struct {
        const char* name;
        ControllerFault fault;
        int lateMs;
        int expected;
    } cases[] = {
        {"no reply", ControllerFault::NoReply, 0, kLinkShortReply},
        {"reply after the time-out", ControllerFault::LateReply, 1300, kLinkShortReply},
        {"reply late but in time", ControllerFault::LateReply, 200, 512},
        {"short reply", ControllerFault::ShortReply, 0, kLinkShortReply},
        {"wrong reply code", ControllerFault::WrongCode, 0, kLinkRefused},
        {"length mismatch", ControllerFault::LengthMismatch, 0, kLinkLengthMismatch},
        {"stalled write", ControllerFault::StallWrite, 0, kLinkShortWrite},
        {"stalled read", ControllerFault::StallRead, 0, kLinkShortReply},
        {"unplugged while waiting", ControllerFault::Unplug, 0, kLinkShortReply},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmulatedController controller;
        ASSERT_TRUE(controller.IsReady()) << controller.Error();
        controller.SetLateReplyDelay(c.lateMs);
        dxControllerLink link;
        ASSERT_TRUE(link.Connect());

        const Packet levels = Pattern(512);
        Packet reply(512);
        // Set after Connect, whose info request would otherwise take the fault.
        controller.FailRequest(c.fault);
        EXPECT_EQ(link.ExchangeDmx(levels.data(), 512, reply.data()), c.expected);
        EXPECT_TRUE(link.IsOpen());  // closing is the caller's decision
    }
}

TEST(LinkFaults, UnpluggedControllerStaysGoneUntilReplugged)
{
    EmulatedController controller;
    ASSERT_TRUE(controller.IsReady()) << controller.Error();
    dxControllerLink link;
    ASSERT_TRUE(link.Connect());
    Packet levels(512);
    // The first exchange still gets its request out and loses the device while waiting. After that
    // the write itself fails, hence the different result of the second call.
    controller.FailRequest(ControllerFault::Unplug);
    EXPECT_EQ(link.ExchangeDmx(levels.data(), 512, levels.data()), kLinkShortReply);
    EXPECT_EQ(link.ExchangeDmx(levels.data(), 512, levels.data()), kLinkShortWrite);
    EXPECT_EQ(link.ReadDmx(levels.data()), kLinkShortWrite);
    EXPECT_FALSE(link.VendorRequest(1, 0));

    link.Close();
    // A repeated Close must do no harm.
    link.Close();
    EXPECT_FALSE(link.Connect());
    controller.Replug();
    EXPECT_TRUE(link.Connect());
    EXPECT_EQ(link.ReadDmx(levels.data()), 512);
}

}  // namespace
