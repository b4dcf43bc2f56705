#include "device/usb_device.h"

#include <climits>
#include <cstdio>

#include <libusb.h>

namespace {

constexpr int kInterface = 0;
constexpr int kFirstConfiguration = 0;
constexpr uint8_t kVendorRequestType =
    LIBUSB_ENDPOINT_OUT | LIBUSB_REQUEST_TYPE_VENDOR | LIBUSB_RECIPIENT_DEVICE;
// A control request that the device never answers must not hang the caller for ever.
constexpr unsigned kControlTimeoutMs = 1000;

// The one libusb context of the run, created on first use. Only the GUI thread (or one test
// thread) touches the USB layer, so no lock guards it.
libusb_context* g_context = nullptr;
int g_openDevices = 0;

// The controller is polled every few seconds while absent, so a device that may not be opened
// is reported once, not at every attempt.
void ReportAccessDenied(libusb_device* device, uint16_t vendorId, uint16_t productId)
{
    static int reported = -1;
    const int bus = libusb_get_bus_number(device);
    const int address = libusb_get_device_address(device);
    if (reported == (bus << 8 | address))
        return;
    reported = bus << 8 | address;
    std::printf("USB device %04x:%04x on bus %03d address %03d: no permission to open it; "
                "is the udev rule 70-corvane.rules installed?\n",
                vendorId, productId, bus, address);
    std::fflush(stdout);
}

libusb_context* SharedContext()
{
    if (!g_context && libusb_init(&g_context) != LIBUSB_SUCCESS)
        g_context = nullptr;
    return g_context;
}

// Selects the configuration of index 0 and claims the interface. Setting a configuration that is
// already active would reset the device, so it is set only when another one is active.
bool ConfigureAndClaim(libusb_device* device, libusb_device_handle* handle)
{
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_config_descriptor(device, kFirstConfiguration, &config) != LIBUSB_SUCCESS)
        return false;
    const int wanted = config->bConfigurationValue;
    libusb_free_config_descriptor(config);

    int active = 0;
    if (libusb_get_configuration(handle, &active) != LIBUSB_SUCCESS)
        return false;
    if (active != wanted && libusb_set_configuration(handle, wanted) != LIBUSB_SUCCESS)
        return false;

    if (libusb_kernel_driver_active(handle, kInterface) == 1 &&
        libusb_detach_kernel_driver(handle, kInterface) != LIBUSB_SUCCESS)
        return false;
    // Claiming fails while another program holds the interface, so such a device is skipped.
    return libusb_claim_interface(handle, kInterface) == LIBUSB_SUCCESS;
}

}  // namespace

dxUsbDevice::dxUsbDevice(int outEndpoint, int inEndpoint)
    : m_device(nullptr),
      m_vendorId(0),
      m_productId(0),
      m_outEndpoint(static_cast<uint8_t>(outEndpoint)),
      m_inEndpoint(static_cast<uint8_t>(LIBUSB_ENDPOINT_IN | (inEndpoint & 0x0F)))
{
}

dxUsbDevice::~dxUsbDevice()
{
    Close();
}

bool dxUsbDevice::Open(uint16_t vendorId, uint16_t productId)
{
    Close();
    m_vendorId = vendorId;
    m_productId = productId;

    libusb_context* context = SharedContext();
    if (!context)
        return false;

    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context, &list);
    if (count < 0)
        return false;

    for (ssize_t i = 0; i < count && !m_device; ++i) {
        libusb_device* device = list[i];
        libusb_device_descriptor descriptor;
        if (libusb_get_device_descriptor(device, &descriptor) != LIBUSB_SUCCESS ||
            descriptor.idVendor != m_vendorId || descriptor.idProduct != m_productId ||
            descriptor.bNumConfigurations == 0)
            continue;

        libusb_device_handle* handle = nullptr;
        const int opened = libusb_open(device, &handle);
        if (opened == LIBUSB_ERROR_ACCESS) {
            ReportAccessDenied(device, m_vendorId, m_productId);
            continue;
        }
        if (opened != LIBUSB_SUCCESS)
            continue;
        if (!ConfigureAndClaim(device, handle)) {
            libusb_close(handle);
            continue;
        }
        m_device = handle;
        ++g_openDevices;
    }
    libusb_free_device_list(list, 1);
    return m_device != nullptr;
}

void dxUsbDevice::Close()
{
    if (m_device) {
        libusb_release_interface(m_device, kInterface);
        libusb_close(m_device);
        m_device = nullptr;
        --g_openDevices;
    }
}

bool dxUsbDevice::VendorRequest(uint8_t request, uint16_t value)
{
    if (!m_device)
        return false;
    return libusb_control_transfer(m_device, kVendorRequestType, request, value, 0, nullptr, 0,
                                   kControlTimeoutMs) == 0;
}

uint32_t dxUsbDevice::Write(const uint8_t* data, uint32_t length, unsigned timeoutMs)
{
    if (!m_device || !data || length == 0 || length > INT_MAX)
        return 0;
    int transferred = 0;
    // libusb never writes through the buffer of an OUT transfer.
    const int result = libusb_bulk_transfer(m_device, m_outEndpoint, const_cast<uint8_t*>(data),
                                            static_cast<int>(length), &transferred, timeoutMs);
    return result == LIBUSB_SUCCESS && static_cast<uint32_t>(transferred) == length ? length : 0;
}

uint32_t dxUsbDevice::Read(uint8_t* buffer, uint32_t capacity, unsigned timeoutMs)
{
    if (!m_device || !buffer || capacity == 0 || capacity > INT_MAX)
        return 0;
    int transferred = 0;
    const int result = libusb_bulk_transfer(m_device, m_inEndpoint, buffer,
                                            static_cast<int>(capacity), &transferred, timeoutMs);
    if (result != LIBUSB_SUCCESS || transferred < 0)
        return 0;
    return static_cast<uint32_t>(transferred);
}

bool dxUsbDevice::ShutdownLibusb()
{
    if (g_openDevices > 0)
        return false;
    if (g_context) {
        libusb_exit(g_context);
        g_context = nullptr;
    }
    return true;
}
