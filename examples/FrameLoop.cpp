// A host's frame loop on the GPU: an X window, a Vulkan surface on it, and the panel presented into the window frame
// after frame, through the Metal factory's drawables. Usage: frame-loop [number of frames]
#define VK_USE_PLATFORM_XCB_KHR

#include "base/FUnknownImpl.h"
#include "examples/ControlPanel.h"
#include "graphics/IMetal.h"
#include "platform/gpu/CAMetalLayer.h"

#include <vulkan/vulkan.h>
#include <xcb/xcb.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Demo {
namespace {

/// A window of the X server that DISPLAY names, which tells when it is resized or closed.
class Window {
public:
    explicit Window(VSize<double> size) : connection(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection))
            return;
        const xcb_screen_t& screen = *xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        window = xcb_generate_id(connection);
        const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen.root, 0, 0,
                          static_cast<uint16_t>(size.width), static_cast<uint16_t>(size.height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual, XCB_CW_EVENT_MASK, &events);
        const std::string title = "Korvalune";
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            title.size(), title.data());
        // Asks the window manager to report the close button instead of ending the connection.
        protocols = atom("WM_PROTOCOLS");
        deleteWindow = atom("WM_DELETE_WINDOW");
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, protocols, XCB_ATOM_ATOM, 32, 1, &deleteWindow);
        xcb_map_window(connection, window);
        xcb_flush(connection);
    }

    ~Window() { xcb_disconnect(connection); }

    bool isOpen() const { return !xcb_connection_has_error(connection) && !closed; }

    /// Takes the events that have arrived; answers the window's new size when it changed.
    std::optional<VSize<double>> takeEvents() {
        std::optional<VSize<double>> resized;
        while (
            const std::unique_ptr<xcb_generic_event_t, decltype(&free)> event{xcb_poll_for_event(connection), free}) {
            const auto type = event->response_type & 0x7F;
            if (type == XCB_CONFIGURE_NOTIFY) {
                const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event.get());
                resized = VSize<double>{double(configure->width), double(configure->height)};
            } else if (type == XCB_CLIENT_MESSAGE) {
                closed |= reinterpret_cast<xcb_client_message_event_t*>(event.get())->data.data32[0] == deleteWindow;
            }
        }
        return resized;
    }

    xcb_connection_t* const connection;
    xcb_window_t window = 0;

private:
    xcb_atom_t atom(const std::string& name) const {
        const auto cookie = xcb_intern_atom(connection, 0, name.size(), name.c_str());
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply{
            xcb_intern_atom_reply(connection, cookie, nullptr), free};
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    xcb_atom_t protocols = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow = XCB_ATOM_NONE;
    bool closed = false;
};

/// Counts the frames that the GPU has finished and shown, so that the host can wait for them before it ends.
class FrameCounter final : public Implements<Directly<IFrameCompletionHandler>> {
public:
    // Called on the GPU's thread.
    void onFrameCompleted() override {
        {
            const std::lock_guard lock{mutex};
            ++completed;
        }
        changed.notify_all();
    }

    void waitFor(int frames) {
        std::unique_lock lock{mutex};
        changed.wait(lock, [&] { return completed >= frames; });
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    int completed = 0;
};

/// The back buffer that the device draws into, and the device; both are made anew for a new size.
struct Target {
    Target(IMetalFactory& metal, MTLDevice& gpu, const VSize<double>& size)
        : texture(adopt(metal.createBackBufferTexture(&gpu, static_cast<uint32>(size.width),
                                                      static_cast<uint32>(size.height), MTLPixelFormatBGRA8Unorm))),
          device(texture ? adopt(metal.createDrawDevice(texture.get(), 1)) : nullptr) {}

    IPtr<IMetalTexture> texture;
    IPtr<IDrawDevice> device;
};

int run(int frames) {
    const auto gpu = adopt(MTLCreateSystemDefaultDevice());
    if (!gpu) {
        std::puts("frame-loop: there is no Vulkan driver, so no window is shown.");
        return 0;
    }
    Window window{ControlPanel::kSize};
    if (!window.isOpen()) {
        std::puts("frame-loop: there is no X display, so no window is shown.");
        return 0;
    }

    // The surface goes to the layer, which destroys it when it is released.
    const VkXcbSurfaceCreateInfoKHR info{.sType = VK_STRUCTURE_TYPE_XCB_SURFACE_CREATE_INFO_KHR,
                                         .connection = window.connection,
                                         .window = window.window};
    VkSurfaceKHR surface{};
    const auto instance = static_cast<VkInstance>(korvaluneGetVulkanInstance(gpu.get()));
    if (vkCreateXcbSurfaceKHR(instance, &info, nullptr, &surface) != VK_SUCCESS)
        return std::fprintf(stderr, "frame-loop: could not make a surface on the window\n"), 1;
    VSize<double> size = ControlPanel::kSize;
    const auto layer = adopt(korvaluneCreateMetalLayer(gpu.get(), surface, static_cast<uint32>(size.width),
                                                       static_cast<uint32>(size.height)));
    if (!layer) {
        vkDestroySurfaceKHR(instance, surface, nullptr);
        return std::fprintf(stderr, "frame-loop: the GPU cannot present to the window\n"), 1;
    }

    const auto factory = adopt(createGraphicsFactory("default"));
    const auto metal = query<IMetalFactory>(factory);
    const ControlPanel panel{*factory};
    auto target = std::make_unique<Target>(*metal, *gpu, size);
    const auto counter = makeOwned<FrameCounter>();
    int presented = 0;
    for (; presented < frames && window.isOpen(); ++presented) {
        if (const auto resized = window.takeEvents(); resized && *resized != size) {
            size = *resized;
            layer->setDrawableSize(static_cast<uint32>(size.width), static_cast<uint32>(size.height));
            target = std::make_unique<Target>(*metal, *gpu, size);
        }
        const auto frame = query<IMetalDrawDevice>(target->device);
        const auto drawable = layer->nextDrawable();
        if (!frame || !drawable || frame->beginFrame() != resultOk)
            return std::fprintf(stderr, "frame-loop: could not begin frame %d\n", presented), 1;
        // The panel is laid out for its own size: stretch it over the window.
        target->device->saveGlobalState();
        target->device->concatTransformMatrix(
            {size.width / ControlPanel::kSize.width, 0, 0, size.height / ControlPanel::kSize.height, 0, 0});
        panel.draw(*target->device);
        target->device->restoreGlobalState();
        if (frame->finalBlit(drawable.get(), counter.get()) != resultOk)
            return std::fprintf(stderr, "frame-loop: could not present frame %d\n", presented), 1;
    }
    counter->waitFor(presented);
    // Drops the factory's GPU objects before the device goes.
    metal->releaseDevice(gpu.get());
    std::printf("frame-loop: presented %d frames into a window of %gx%g\n", presented, size.width, size.height);
    return 0;
}

} // namespace
} // namespace Demo

int main(int argc, char** argv) {
    return Demo::run(argc > 1 ? std::atoi(argv[1]) : 120);
}
