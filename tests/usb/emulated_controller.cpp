/*
 * Plays a USB controller for libusb by answering the usbfs ioctls that umockdev passes on. An OUT
 * URB goes through Submit to Receive, which logs it, completes it and takes an answer from the
 * script or from Answer. Send queues that answer, spoilt if a fault is due, and Deliver pairs it
 * with a waiting IN URB. Finish moves completed URBs to the done queue, from which Reap hands them
 * to the host, and a FIFO in place of the device node tells poll() whether that queue holds
 * anything. One mutex guards the state shared by the test, umockdev's worker and the late-reply
 * thread.
 */
#include "tests/usb/emulated_controller.h"
#include "show/little_endian.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <umockdev.h>

#include "device/controller_link.h"
#include "device/usb_device.h"

namespace {

using Clock = std::chrono::steady_clock;
using Packet = std::vector<uint8_t>;

// Has to match the N: and DEVNAME entries of the record below, as the ioctl handler is attached to
// this path and the FIFO takes its place.
constexpr const char* kNode = "/dev/bus/usb/001/002";

// One full-speed device 1781:0b42 with one configuration (value 1) whose interface 0 has the
// bulk endpoints 0x81 (in) and 0x02 (out), 64-byte packets. The descriptors are in bus order.
constexpr const char* kDeviceRecord =
    "P: /devices/pci0000:00/0000:00:14.0/usb1/1-1\n"
    "N: bus/usb/001/002\n"
    "E: SUBSYSTEM=usb\n"
    "E: DEVTYPE=usb_device\n"
    "E: DEVNAME=/dev/bus/usb/001/002\n"
    "E: BUSNUM=001\n"
    "E: DEVNUM=002\n"
    "E: PRODUCT=1781/b42/100\n"
    "A: idVendor=1781\\n\n"
    "A: idProduct=0b42\\n\n"
    "A: busnum=1\\n\n"
    "A: devnum=2\\n\n"
    "A: speed=12\\n\n"
    "A: bConfigurationValue=1\\n\n"
    "A: bNumConfigurations=1\\n\n"
    "H: descriptors=12010002000000408117420B000100000001"
    "0902200001010080320904000002FF0000000705810240000007050202400000\n";

// Told to libusb when it asks for the capabilities. Reaping after a disconnect is promised here,
// and HandleIoctl keeps that promise by serving reaps before it checks plugged.
constexpr uint32_t kCapabilities = USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_BULK_CONTINUATION |
                                   USBDEVFS_CAP_NO_PACKET_SIZE_LIM |
                                   USBDEVFS_CAP_REAP_AFTER_DISCONNECT;
// Both endpoints must agree with the descriptors in the record; bit 7 marks the IN direction.
constexpr int kOutEndpoint = 0x02;
constexpr int kInEndpoint = 0x81;
// Too short to hold both the length and the code of a packet.
constexpr int kShortReplyBytes = 2;
constexpr int kInfoTextOffset = 64;

// A submitted URB with its client memory: libusb's usbdevfs_urb and the transfer buffer.
struct Urb {
    // Both are references that Release gives back. Copying an Urb takes no new reference, so only
    // one queue or method may own it at a time, and it must be released once. The buffer is null
    // for a URB of length 0.
    UMockdevIoctlData* urb;
    UMockdevIoctlData* buffer;

    // Points into the local copy of the host's URB; what is changed here reaches the host only
    // when the URB is reaped.
    usbdevfs_urb* Fields() const { return reinterpret_cast<usbdevfs_urb*>(urb->data); }
    void Release()
    {
        if (buffer)
            g_object_unref(buffer);
        g_object_unref(urb);
    }
};

// A packet on its way to the host, or the failure that replaces it.
struct Reply {
    Packet bytes;
    int status;  // 0, or the negative errno the IN transfer ends with
};

}  // namespace

// HandleIoctl, RunLateReplies and the setters and getters of EmulatedController take the lock. The
// helpers they call expect it to be held and must not take it again, since std::mutex is not
// recursive.
struct EmulatedController::Impl {
    // Everything below is shared between the test thread, umockdev's worker thread (which
    // runs HandleIoctl) and the late-reply thread.
    mutable std::mutex lock;
    // Wakes the late-reply thread when a late reply is queued or the thread has to stop.
    std::condition_variable wake;

    UMockdevTestbed* testbed = nullptr;
    UMockdevIoctlBase* handler = nullptr;
    std::string error;
    int fifo = -1;
    // What poll() on the node reports at present. It starts as true because a new FIFO is empty
    // and therefore writable.
    bool pollReady = true;

    uint32_t baseAddress = kDefaultBaseAddress;
    std::string identification = "Corvane DMX Player Version 1.23";
    int infoLength = kDefaultInfoLength;
    Packet memory = Packet(kMemorySize, 0xFF);
    Packet liveLevels = Packet(kMaxPayload, 0);
    Packet receivedLevels;
    int finishCount = 0;

    // Replies that go before the controller's own answers, one for each request; an empty packet
    // means silence.
    std::deque<Packet> script;
    // Strikes once and is then cleared; faultSkip counts the requests that still pass before it.
    std::optional<ControllerFault> fault;
    int faultSkip = 0;
    int lateReplyMs = kDefaultLateReplyMs;
    bool plugged = true;
    // Set by the Unplug fault and carried out by Deliver as soon as an IN URB is waiting.
    bool unplugOnRead = false;
    // Acts as if another handle held the interface, so claims fail with EBUSY.
    bool interfaceBusy = false;
    bool interfaceClaimed = false;
    int claimCount = 0;

    std::vector<Packet> requests;
    std::vector<Packet> controlRequests;

    std::deque<Urb> waitingIn;  // IN URBs waiting for a reply
    std::deque<Urb> done;       // URBs the host may reap
    std::deque<Reply> replies;  // replies waiting for an IN URB
    // Only the front entry is waited for, so late replies go out in the order they were queued.
    std::deque<std::pair<Clock::time_point, Reply>> lateReplies;

    bool stopping = false;
    std::thread lateThread;

    bool Build(bool withDevice);
    void Teardown();

    // GLib calls back through a plain C function; the user data given to g_signal_connect is the
    // Impl.
    static gboolean OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self)
    {
        return static_cast<Impl*>(self)->HandleIoctl(client);
    }
    gboolean HandleIoctl(UMockdevIoctlClient* client);
    void Submit(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
    void Reap(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
    void Discard(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
    // A bulk OUT URB carries one request packet; it is logged, answered and completed.
    void Receive(Urb urb);
    // Queues a reply for the next IN URB, spoilt as the fault says.
    void Send(Packet bytes, std::optional<ControllerFault> fault);
    void Finish(Urb urb, int status, int actualLength);
    void HandleRequest(const Packet& request);
    std::optional<Packet> Answer(const Packet& request);
    void Deliver();
    // A vanished device loses its claims; the host learns it from its next request.
    void PullOut()
    {
        plugged = false;
        unplugOnRead = false;
        interfaceClaimed = false;
    }
    void UpdatePollState();
    void RunLateReplies();
};

namespace {

// Takes over the error and frees it. The message is copied first because it belongs to the error;
// a null error is allowed.
std::string TakeError(GError* error)
{
    std::string text = error ? error->message : "unknown error";
    if (error)
        g_error_free(error);
    return text;
}

}  // namespace

// Sets up the fake bus step by step and returns false with error set at the first step that fails.
// What exists by then is left for Teardown, which copes with a half-built state.
bool EmulatedController::Impl::Build(bool withDevice)
{
    testbed = umockdev_testbed_new();
    if (!testbed) {
        error = "umockdev_testbed_new failed";
        return false;
    }
    if (!withDevice) {
        // libusb needs a non-empty usbfs folder to start at all; an empty bus still has one.
        gchar* root = umockdev_testbed_get_root_dir(testbed);
        // The folder 001 is enough to make the bus folder non-empty. No handler, FIFO or thread is
        // made in this case, and Teardown checks for each of them.
        const std::string bus = std::string(root) + "/dev/bus/usb/001";
        g_free(root);
        if (g_mkdir_with_parents(bus.c_str(), 0755) != 0) {
            error = "mkdir " + bus + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }

    GError* gerror = nullptr;
    if (!umockdev_testbed_add_from_string(testbed, kDeviceRecord, &gerror)) {
        error = TakeError(gerror);
        return false;
    }
    // This reference is kept until Teardown, which detaches the handler before giving it up.
    handler = umockdev_ioctl_base_new();
    g_signal_connect(handler, "handle-ioctl", G_CALLBACK(OnIoctl), this);
    if (!umockdev_testbed_attach_ioctl(testbed, kNode, handler, &gerror)) {
        error = TakeError(gerror);
        return false;
    }

    // libusb sleeps in poll() until the node reports POLLOUT, which usbfs raises while a URB
    // can be reaped. A regular file always reports it and makes libusb spin, so the node
    // becomes a FIFO that is kept full (no POLLOUT) while nothing can be reaped.
    gchar* root = umockdev_testbed_get_root_dir(testbed);
    const std::string node = std::string(root) + kNode;
    g_free(root);
    // mkfifo fails if the path exists, so the node that umockdev made has to go first.
    unlink(node.c_str());
    if (mkfifo(node.c_str(), 0666) != 0) {
        error = "mkfifo " + node + ": " + std::strerror(errno);
        return false;
    }
    // Opened for both directions, so that the open does not wait for a peer. O_NONBLOCK lets the
    // loops in UpdatePollState end once the FIFO is empty or full.
    fifo = open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fifo < 0) {
        error = "open " + node + ": " + std::strerror(errno);
        return false;
    }
    // A small pipe, so that little has to be written to fill it and read to drain it.
    fcntl(fifo, F_SETPIPE_SZ, 4096);
    // Nothing is done yet and pollReady is still true, so this call fills the FIFO and the node
    // starts out as not ready.
    UpdatePollState();
    // Started last, so that a failed step above leaves no thread to stop.
    lateThread = std::thread([this] { RunLateReplies(); });
    return true;
}

// Stops the thread, then detaches the handler, and only then releases the URBs and objects those
// two could still use. It may run twice, after a failed Build and again from the destructor;
// emptied queues and reset members make the second run do nothing.
void EmulatedController::Impl::Teardown()
{
    {
        // Set under the lock, or the thread could check stopping, miss the notification and then
        // sleep on.
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    wake.notify_all();
    if (lateThread.joinable())
        lateThread.join();
    if (testbed && handler)
        umockdev_testbed_detach_ioctl(testbed, kNode, nullptr);
    // URBs the host has not reaped still hold their references.
    for (auto* queue : {&waitingIn, &done}) {
        for (Urb& urb : *queue)
            urb.Release();
        queue->clear();
    }
    if (handler)
        g_object_unref(handler);
    if (testbed)
        g_object_unref(testbed);
    if (fifo >= 0)
        close(fifo);
    handler = nullptr;
    testbed = nullptr;
    fifo = -1;
}

// Runs on umockdev's worker thread. Each path completes the request and returns TRUE, which marks
// it as handled, so an ioctl that is not emulated gets an errno from here too.
gboolean EmulatedController::Impl::HandleIoctl(UMockdevIoctlClient* client)
{
    const gulong request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    std::lock_guard<std::mutex> guard(lock);

    // Reaping goes on after an unplug, so the host can collect the URBs that died with it.
    if (request == USBDEVFS_REAPURBNDELAY || request == USBDEVFS_REAPURB) {
        Reap(client, arg);
        return TRUE;
    }
    if (!plugged) {
        umockdev_ioctl_client_complete(client, -1, ENODEV);
        return TRUE;
    }

    switch (request) {
    case USBDEVFS_SUBMITURB:
        Submit(client, arg);
        return TRUE;
    case USBDEVFS_DISCARDURB:
        Discard(client, arg);
        return TRUE;
    // The value is written into the local copy of the host's memory, which goes back with the
    // completion. Without that memory the answer is EFAULT.
    case USBDEVFS_GET_CAPABILITIES: {
        UMockdevIoctlData* caps = umockdev_ioctl_data_resolve(arg, 0, sizeof(uint32_t), nullptr);
        if (caps)
            std::memcpy(caps->data, &kCapabilities, sizeof kCapabilities);
        umockdev_ioctl_client_complete(client, caps ? 0 : -1, caps ? 0 : EFAULT);
        if (caps)
            g_object_unref(caps);
        return TRUE;
    }
    case USBDEVFS_CLAIMINTERFACE:
        // usbfs gives an interface to one handle at a time.
        if (interfaceBusy || interfaceClaimed) {
            umockdev_ioctl_client_complete(client, -1, EBUSY);
        } else {
            interfaceClaimed = true;
            ++claimCount;
            umockdev_ioctl_client_complete(client, 0, 0);
        }
        return TRUE;
    case USBDEVFS_RELEASEINTERFACE:
        interfaceClaimed = false;
        umockdev_ioctl_client_complete(client, 0, 0);
        return TRUE;
    // Accepted without effect, because configuration and halt state are not modelled; a stall set
    // by a fault does not outlast its one transfer.
    case USBDEVFS_SETCONFIGURATION:
    case USBDEVFS_SETINTERFACE:
    case USBDEVFS_CLEAR_HALT:
    case USBDEVFS_RESETEP:
        umockdev_ioctl_client_complete(client, 0, 0);
        return TRUE;
    // ENODATA is how usbfs says that no kernel driver is bound to the interface.
    case USBDEVFS_GETDRIVER:
        umockdev_ioctl_client_complete(client, -1, ENODATA);
        return TRUE;
    default:
        umockdev_ioctl_client_complete(client, -1, ENOTTY);
        return TRUE;
    }
}

// Takes a URB from the host and passes its ownership on to a queue or to Receive; the paths that
// refuse it release it here.
void EmulatedController::Impl::Submit(UMockdevIoctlClient* client, UMockdevIoctlData* arg)
{
    Urb urb{umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), nullptr), nullptr};
    if (!urb.urb) {
        umockdev_ioctl_client_complete(client, -1, EFAULT);
        return;
    }
    usbdevfs_urb* fields = urb.Fields();
    // Follows the buffer pointer inside the URB to the host's memory. A URB of length 0 has
    // nothing to follow and keeps a null buffer.
    if (fields->buffer_length > 0) {
        urb.buffer = umockdev_ioctl_data_resolve(urb.urb, offsetof(usbdevfs_urb, buffer),
                                                 fields->buffer_length, nullptr);
        if (!urb.buffer) {
            urb.Release();
            umockdev_ioctl_client_complete(client, -1, EFAULT);
            return;
        }
    }

    const bool control = fields->type == USBDEVFS_URB_TYPE_CONTROL && fields->endpoint == 0;
    const bool bulk = fields->type == USBDEVFS_URB_TYPE_BULK;
    if (!control && !(bulk && (fields->endpoint == kOutEndpoint || fields->endpoint == kInEndpoint))) {
        urb.Release();
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        return;
    }
    // Success here only means that the URB was accepted. How the transfer ended comes later, in
    // the status that Reap hands over.
    umockdev_ioctl_client_complete(client, 0, 0);

    if (control) {
        // The buffer of a control URB starts with the 8-byte setup packet, so a request without
        // data is logged as just those 8 bytes.
        if (urb.buffer)
            controlRequests.emplace_back(urb.buffer->data, urb.buffer->data + urb.buffer->data_len);
        Finish(urb, 0, 0);
    } else if (fields->endpoint == kInEndpoint) {
        // The reply may have been queued before the host began to read, so Deliver is called at
        // once.
        waitingIn.push_back(urb);
        Deliver();
    } else {
        Receive(urb);
    }
}

void EmulatedController::Impl::Receive(Urb urb)
{
    const int length = urb.Fields()->buffer_length;
    const Packet request(urb.buffer ? urb.buffer->data : nullptr,
                         urb.buffer ? urb.buffer->data + length : nullptr);
    // Logged before any fault is looked at, so a request whose write stalls still shows up in
    // Requests.
    requests.push_back(request);
    std::optional<ControllerFault> now;
    // The count goes down only while a fault is set. With a skip of 2 it reads 2, 1 and 0 on three
    // requests, and the third one takes the fault.
    if (fault && faultSkip-- == 0) {
        now = fault;
        fault.reset();
    }
    // Returns before the script and Answer are reached, so a stalled request changes nothing and
    // uses up no scripted reply.
    if (now == ControllerFault::StallWrite) {
        Finish(urb, -EPIPE, 0);
        return;
    }
    Finish(urb, 0, length);

    std::optional<Packet> answer;
    // A scripted request bypasses Answer, so it changes neither the memory nor the received levels
    // nor the finish count. An empty entry is used up as well and leaves the request unanswered.
    if (!script.empty()) {
        if (!script.front().empty())
            answer = script.front();
        script.pop_front();
    } else {
        answer = Answer(request);
    }
    // Without a reply the command has still been carried out, as Answer ran before this check.
    if (answer && now != ControllerFault::NoReply)
        Send(std::move(*answer), now);
}

// Spoils the packet or replaces it with a failure, then queues it. LateReply hands it to the other
// thread, and Unplug drops it.
void EmulatedController::Impl::Send(Packet bytes, std::optional<ControllerFault> now)
{
    // NoReply stands in for no fault here and falls through to the default. A real NoReply does
    // not get this far, since Receive holds it back.
    switch (now.value_or(ControllerFault::NoReply)) {
    case ControllerFault::ShortReply:
        bytes.resize(std::min<size_t>(bytes.size(), kShortReplyBytes));
        break;
    // Clears the reply bit and leaves the rest of the code alone, so 0x4005 becomes 0x0005.
    case ControllerFault::WrongCode:
        if (bytes.size() >= 4)
            StoreLE16(bytes.data() + 2, static_cast<uint16_t>(LoadLE16(bytes.data() + 2) & ~kReplyBit));
        break;
    // The length field claims one byte more than is sent: 517 for a packet of 516.
    case ControllerFault::LengthMismatch:
        if (bytes.size() >= 2)
            StoreLE16(bytes.data(), static_cast<uint16_t>(bytes.size() + 1));
        break;
    case ControllerFault::StallRead:
        replies.push_back(Reply{{}, -EPIPE});
        Deliver();
        return;
    // The request has already been completed, so the host sees its write succeed and loses the
    // device on the read. If no IN URB is waiting yet, the unplug happens when one is submitted.
    case ControllerFault::Unplug:
        unplugOnRead = true;
        Deliver();
        return;
    case ControllerFault::LateReply:
        lateReplies.emplace_back(Clock::now() + std::chrono::milliseconds(lateReplyMs),
                                 Reply{std::move(bytes), 0});
        // The thread may be asleep with no deadline and would not notice the new entry otherwise.
        wake.notify_all();
        return;
    default:
        break;
    }
    replies.push_back(Reply{std::move(bytes), 0});
    Deliver();
}

// Hands back the oldest completed URB, or EAGAIN when there is none.
void EmulatedController::Impl::Reap(UMockdevIoctlClient* client, UMockdevIoctlData* arg)
{
    if (done.empty()) {
        umockdev_ioctl_client_complete(client, -1, EAGAIN);
        return;
    }
    // Resolved before the URB leaves the queue, so that a failure here does not lose it.
    UMockdevIoctlData* slot = umockdev_ioctl_data_resolve(arg, 0, sizeof(void*), nullptr);
    if (!slot) {
        umockdev_ioctl_client_complete(client, -1, EFAULT);
        return;
    }
    Urb urb = done.front();
    done.pop_front();
    // The URB's status, length and buffer were filled in locally; pointing the host's slot at
    // the URB makes umockdev write them back with this reply.
    umockdev_ioctl_data_set_ptr(slot, 0, urb.urb);
    umockdev_ioctl_client_complete(client, 0, 0);
    g_object_unref(slot);
    urb.Release();
    // Taking the last URB makes the node not ready again.
    UpdatePollState();
}

// Cancels an IN URB that is still waiting. Other URBs are completed as soon as they are submitted,
// so they are not found here and get EINVAL, as does an IN URB whose reply came just before the
// cancel.
void EmulatedController::Impl::Discard(UMockdevIoctlClient* client, UMockdevIoctlData* arg)
{
    gulong address = 0;
    // The argument is the address of the URB in the host's memory, so it is compared with
    // client_addr and not with a local pointer.
    std::memcpy(&address, arg->data, std::min<size_t>(sizeof address, arg->data_len));
    const auto found = std::find_if(waitingIn.begin(), waitingIn.end(),
                                    [&](const Urb& urb) { return urb.urb->client_addr == address; });
    if (found == waitingIn.end()) {
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        return;
    }
    // Copied before the erase, which makes the iterator invalid.
    const Urb urb = *found;
    waitingIn.erase(found);
    umockdev_ioctl_client_complete(client, 0, 0);
    // A cancelled URB still has to be reaped; ENOENT tells the host that it was discarded.
    Finish(urb, -ENOENT, 0);
}

// Passes the URB to the done queue with its result, 0 or a negative errno. It does not touch
// waitingIn, so callers take the URB out of there themselves.
void EmulatedController::Impl::Finish(Urb urb, int status, int actualLength)
{
    urb.Fields()->status = status;
    urb.Fields()->actual_length = actualLength;
    done.push_back(urb);
    UpdatePollState();
}

// Pairs waiting IN URBs with replies, oldest first, until one side runs out. It has to be called
// whenever a URB or reply is added or the device is pulled out, as nothing else completes a
// waiting read with a reply.
void EmulatedController::Impl::Deliver()
{
    while (!waitingIn.empty()) {
        if (unplugOnRead)
            PullOut();
        if (!plugged) {
            // The loop goes on with plugged false, so each waiting URB ends this way and none is
            // left for the host to wait on.
            Finish(waitingIn.front(), -ESHUTDOWN, 0);
            waitingIn.pop_front();
            continue;
        }
        if (replies.empty())
            return;
        Urb urb = waitingIn.front();
        waitingIn.pop_front();
        Reply reply = std::move(replies.front());
        replies.pop_front();
        if (reply.status != 0) {
            Finish(urb, reply.status, 0);
            continue;
        }
        const int capacity = urb.buffer ? urb.buffer->data_len : 0;
        // A reply longer than the host's buffer ends the read with EOVERFLOW and is dropped, not
        // cut.
        if (static_cast<int>(reply.bytes.size()) > capacity) {
            Finish(urb, -EOVERFLOW, 0);
            continue;
        }
        // An empty reply may meet a URB without a buffer, so nothing is copied for it.
        if (!reply.bytes.empty())
            std::memcpy(urb.buffer->data, reply.bytes.data(), reply.bytes.size());
        Finish(urb, 0, static_cast<int>(reply.bytes.size()));
    }
}

// Carries out a request and builds its reply. The header is reserved first and filled in last,
// when the length is known. An unknown command gets a bare header with its own code and the reply
// bit.
std::optional<Packet> EmulatedController::Impl::Answer(const Packet& request)
{
    // A packet whose length field is wrong is not a request the controller understands.
    if (request.size() < kPacketHeader || LoadLE16(request.data()) != request.size())
        return std::nullopt;
    const uint16_t command = LoadLE16(request.data() + 2);
    const uint8_t* payload = request.data() + kPacketHeader;
    const int length = static_cast<int>(request.size()) - kPacketHeader;

    Packet reply(kPacketHeader, 0);
    auto append = [&reply](const uint8_t* data, size_t count) {
        reply.insert(reply.end(), data, data + count);
    };
    switch (command) {
    case kCmdInfo: {
        // Built at full size and then cut to infoLength, so the fixed offsets are in range however
        // short the reply is to be.
        Packet info(kMaxPayload, 0);
        StoreLE16(info.data() + 16, 0x0102);
        StoreLE16(info.data() + 18, 0x0304);
        StoreLE32(info.data() + 24, baseAddress);
        StoreLE32(info.data() + 28, 0x05060708);
        std::memcpy(info.data() + kInfoTextOffset, identification.data(),
                    std::min<size_t>(identification.size(), kMaxPayload - kInfoTextOffset));
        append(info.data(), infoLength);
        break;
    }
    case kCmdWriteMemory:
        if (length == kBlockPayload) {
            // The subtraction is unsigned, so an address below the base wraps to a huge offset and
            // one comparison covers both ends. With base 0x00A00000 the address 0x009FFF00 gives
            // 0xFFFFFF00, which is out of range. Such a write is dropped, but its address is still
            // echoed.
            const uint32_t offset = LoadLE32(payload) - baseAddress;
            if (offset <= static_cast<uint32_t>(kMemorySize - kMemoryBlock))
                std::memcpy(memory.data() + offset, payload + 4, kMemoryBlock);
            append(payload, 4);
        }
        break;
    case kCmdReadMemory:
        // Only the address is looked at; the filler after it is ignored. A block outside the
        // memory reads as 0xFF.
        if (length >= 4) {
            const uint32_t offset = LoadLE32(payload) - baseAddress;
            append(payload, 4);
            if (offset <= static_cast<uint32_t>(kMemorySize - kMemoryBlock))
                append(memory.data() + offset, kMemoryBlock);
            else
                reply.insert(reply.end(), kMemoryBlock, 0xFF);
        }
        break;
    case kCmdFinishWrite:
        ++finishCount;
        break;
    case kCmdExchangeDmx:
        // Replaces the levels of the exchange before. They do not become the live levels, which
        // only SetLiveLevels changes.
        receivedLevels.assign(payload, payload + length);
        append(liveLevels.data(), liveLevels.size());
        break;
    case kCmdReadDmx:
        append(liveLevels.data(), liveLevels.size());
        break;
    default:
        break;
    }
    // The length includes the header, so 512 levels make a packet of 516.
    StoreLE16(reply.data(), static_cast<uint16_t>(reply.size()));
    StoreLE16(reply.data() + 2, static_cast<uint16_t>(command | kReplyBit));
    return reply;
}

// Makes the FIFO follow the done queue. A drained FIFO is writable and reports POLLOUT, a full one
// does not. It acts only on a change, so calls that alter nothing cost no reads or writes.
void EmulatedController::Impl::UpdatePollState()
{
    const bool ready = !done.empty();
    if (fifo < 0 || ready == pollReady)
        return;
    uint8_t chunk[4096];
    if (ready) {
        while (read(fifo, chunk, sizeof chunk) > 0) {
        }
    } else {
        std::memset(chunk, 0, sizeof chunk);
        while (write(fifo, chunk, sizeof chunk) > 0) {
        }
    }
    pollReady = ready;
}

// Moves late replies into the normal queue when they are due. The lock is held except while
// waiting, and each wake-up goes back to the top, because Replug may have emptied the queue or
// Teardown may have set stopping.
void EmulatedController::Impl::RunLateReplies()
{
    std::unique_lock<std::mutex> guard(lock);
    while (!stopping) {
        if (lateReplies.empty()) {
            wake.wait(guard);
            continue;
        }
        // A copy, since the entry itself can be erased while the wait has given up the lock.
        const Clock::time_point due = lateReplies.front().first;
        if (Clock::now() < due) {
            wake.wait_until(guard, due);
            continue;
        }
        replies.push_back(std::move(lateReplies.front().second));
        lateReplies.pop_front();
        Deliver();
    }
}

// A failed Build is cleaned up at once. The error text survives, so IsReady and Error can still
// report it.
EmulatedController::EmulatedController(bool plugged) : m_impl(std::make_unique<Impl>())
{
    if (!m_impl->Build(plugged))
        m_impl->Teardown();
}

EmulatedController::~EmulatedController()
{
    // Comes first, while the emulated bus is still there to answer. Teardown then takes away the
    // node and its handler.
    dxUsbDevice::ShutdownLibusb();
    m_impl->Teardown();
}

bool EmulatedController::IsReady() const
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    return m_impl->error.empty();
}

std::string EmulatedController::Error() const
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    return m_impl->error;
}

// A link learns the address only from an info reply, so one that is already identified goes on
// using the old one.
void EmulatedController::SetBaseAddress(uint32_t address)
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    m_impl->baseAddress = address;
}

uint32_t EmulatedController::BaseAddress() const
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    return m_impl->baseAddress;
}

void EmulatedController::SetIdentification(const std::string& text)
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    m_impl->identification = text;
}

void EmulatedController::SetInfoLength(int length)
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    // Answer copies this many bytes without a further check, so the clamp keeps it inside the info
    // buffer.
    m_impl->infoLength = std::clamp(length, 0, kMaxPayload);
}

std::vector<uint8_t> EmulatedController::Memory() const
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    return m_impl->memory;
}

void EmulatedController::SetMemory(const std::vector<uint8_t>& memory)
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    // A shorter image leaves the rest of the memory at 0xFF, and a longer one is cut.
    m_impl->memory.assign(kMemorySize, 0xFF);
    std::copy_n(memory.begin(), std::min<size_t>(memory.size(), kMemorySize),
                m_impl->memory.begin());
}

// The reply carries as many levels as are given here, up to the largest payload.
void EmulatedController::SetLiveLevels(const std::vector<uint8_t>& levels)
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    m_impl->liveLevels.assign(levels.begin(),
                              levels.begin() + std::min<size_t>(levels.size(), kMaxPayload));
}

std::vector<uint8_t> EmulatedController::ReceivedLevels() const
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    return m_impl->receivedLevels;
}

int EmulatedController::FinishCount() const
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    return m_impl->finishCount;
}

void EmulatedController::ScriptReply(const std::vector<uint8_t>& packet)
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    m_impl->script.push_back(packet);
}

// Replaces a fault that has not struck yet. A negative skip counts as 0, because counting down
// from below 0 would not meet 0.
void EmulatedController::FailRequest(ControllerFault fault, int skip)
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    m_impl->fault = fault;
    m_impl->faultSkip = std::max(skip, 0);
}

void EmulatedController::SetLateReplyDelay(int milliseconds)
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    m_impl->lateReplyMs = std::max(milliseconds, 0);
}

// Reads that are already waiting end at once with ESHUTDOWN instead of running into the host's
// time-out.
void EmulatedController::Unplug()
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    m_impl->PullOut();
    m_impl->Deliver();
}

// Drops replies meant for the old connection, which would otherwise answer the first read of the
// new one. The memory, script and any fault still set are kept, and the interface has to be
// claimed again.
void EmulatedController::Replug()
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    m_impl->plugged = true;
    m_impl->unplugOnRead = false;
    m_impl->replies.clear();
    m_impl->lateReplies.clear();
}

bool EmulatedController::IsPlugged() const
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    return m_impl->plugged;
}

// Affects later claims only; one that is already held stays.
void EmulatedController::SetInterfaceBusy(bool busy)
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    m_impl->interfaceBusy = busy;
}

std::vector<std::vector<uint8_t>> EmulatedController::Requests() const
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    return m_impl->requests;
}

std::vector<std::vector<uint8_t>> EmulatedController::ControlRequests() const
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    return m_impl->controlRequests;
}

bool EmulatedController::InterfaceClaimed() const
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    return m_impl->interfaceClaimed;
}

// Counts successful claims since construction; releases, unplugging and ClearLog do not lower it.
int EmulatedController::ClaimCount() const
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    return m_impl->claimCount;
}

// Clears the two request logs only. Scripted replies, a fault still set, the received levels and
// the finish count stay as they are.
void EmulatedController::ClearLog()
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    m_impl->requests.clear();
    m_impl->controlRequests.clear();
}
