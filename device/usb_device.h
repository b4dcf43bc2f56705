#ifndef CORVANE_DEVICE_USB_DEVICE_H
#define CORVANE_DEVICE_USB_DEVICE_H

#include <cstdint>

struct libusb_device_handle;

// One USB device found by vendor and product id, with its first configuration selected and
// interface 0 claimed, moving raw bytes over one bulk out and one bulk in endpoint. It knows
// nothing of what the bytes mean. Failures are reported as false or as a byte count of 0, and a
// failed transfer never closes the device: closing is the caller's decision.
class dxUsbDevice {
public:
    // outEndpoint is used as given; only the endpoint number (low four bits) of inEndpoint is
    // kept, and reads go to that number in the IN direction.
    dxUsbDevice(int outEndpoint, int inEndpoint);
    ~dxUsbDevice();

    dxUsbDevice(const dxUsbDevice&) = delete;
    dxUsbDevice& operator=(const dxUsbDevice&) = delete;

    // Closes whatever is open, then takes the first matching device that opens, configures and
    // lets its interface be claimed. A device that may not be opened for lack of permission is
    // skipped with one line on standard output. True when the device is open and claimed.
    bool Open(uint16_t vendorId, uint16_t productId);
    // Releases the interface and closes the device; harmless when nothing is open.
    void Close();
    bool IsOpen() const { return m_device != nullptr; }

    // A vendor request without data to the device (host to device, vendor, device recipient,
    // wIndex 0). False at once when nothing is open.
    bool VendorRequest(uint8_t request, uint16_t value);
    // One bulk write: length on a complete write, 0 on any failure, time-out included.
    uint32_t Write(const uint8_t* data, uint32_t length, unsigned timeoutMs);
    // One bulk read of at most capacity bytes: the count received, 0 on any failure.
    uint32_t Read(uint8_t* buffer, uint32_t capacity, unsigned timeoutMs);

    // Ends the USB library context that all devices share; the next Open starts a new one.
    // Refused (false) while any device is open. Tests use it to bring up a fresh emulated bus.
    static bool ShutdownLibusb();

private:
    // Open with its interface claimed, or null: the two never part.
    libusb_device_handle* m_device;
    uint16_t m_vendorId;
    uint16_t m_productId;
    uint8_t m_outEndpoint;
    uint8_t m_inEndpoint;
};

#endif
