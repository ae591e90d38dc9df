/*
 * Presents drawables in a real X window and reads the pixels back from the X server, not from the
 * GPU. VirtualDisplay starts a private server, opens windows on it and puts a layer over them; the
 * tests blit a texture into each drawable, commit and present. One test checks the picture across
 * a resize, the other tears down layer, window and server while presents may still be pending. The
 * macro has to come before the includes, since it makes the Vulkan headers declare the XCB surface
 * functions.
 */
#define VK_USE_PLATFORM_XCB_KHR

#include "platform/gpu/CAMetalLayer.h"
#include "tests/support/ValidatedGpu.h"

#include <csignal>
#include <cstring>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace Korvalune::Testing {
namespace {

/// An X server of the test's own.
class VirtualDisplay {
public:
    // Starts Xvfb in a child process. With -displayfd the server picks a free display number
    // itself and writes it to the pipe once it is ready, so reading the pipe also waits for the
    // start.
    VirtualDisplay() {
        int ends[2];
        EXPECT_EQ(pipe(ends), 0);
        // Built before the fork, so the child has nothing to allocate before it calls exec. The
        // descriptor itself stays open across exec.
        const std::string descriptor = std::to_string(ends[1]);
        if ((server = fork()) == 0) {
            execlp("Xvfb", "Xvfb", "-displayfd", descriptor.c_str(), "-screen", "0", "64x64x24", nullptr);
            // Reached only when exec fails. _exit skips the exit handlers and buffered output that
            // the child copied from the test process.
            _exit(1);
        }
        // Without this the parent would hold a write end itself, and the read below would never
        // see the end of the pipe if the server died.
        close(ends[1]);
        std::string name = ":";
        // "12" and a newline give ":12". If the server never started, the name stays ":" and the
        // connection carries an error, which the tests check before they go on.
        for (char digit = 0; read(ends[0], &digit, 1) == 1 && digit != '\n';)
            name += digit;
        close(ends[0]);
        connection = xcb_connect(name.c_str(), nullptr);
    }

    ~VirtualDisplay() {
        xcb_disconnect(connection);
        kill(server, SIGTERM);
        // Collects the ended server, so that no zombie process stays behind.
        waitpid(server, nullptr, 0);
    }

    /// A square window, mapped.
    xcb_window_t openWindow(uint16_t side) const {
        const xcb_screen_t& screen = *xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const xcb_window_t window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen.root, 0, 0, side, side, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual, 0, nullptr);
        xcb_map_window(connection, window);
        return window;
    }

    /// A layer of the device over a surface on the window; null when either cannot be made.
    IPtr<CAMetalLayer> layerOn(xcb_window_t window, MTLDevice& device, uint32_t side) const {
        const VkXcbSurfaceCreateInfoKHR info{
            .sType = VK_STRUCTURE_TYPE_XCB_SURFACE_CREATE_INFO_KHR, .connection = connection, .window = window};
        VkSurfaceKHR surface{};
        // A surface belongs to one Vulkan instance, so it has to be made with the instance behind
        // this device.
        if (vkCreateXcbSurfaceKHR(static_cast<VkInstance>(korvaluneGetVulkanInstance(&device)), &info, nullptr,
                                  &surface) != VK_SUCCESS)
            return nullptr;
        return adopt(korvaluneCreateMetalLayer(&device, surface, side, side));
    }

    // Asks the server for a 1 x 1 image and waits for the reply. The result is 0xRRGGBB, or 0 when
    // the server answers with an error.
    uint32_t pixelAt(xcb_window_t window, int16_t x, int16_t y) const {
        const auto request = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, x, y, 1, 1, ~0u);
        // XCB allocates replies with malloc, hence free as the deleter.
        const std::unique_ptr<xcb_get_image_reply_t, void (*)(void*)> reply{
            xcb_get_image_reply(connection, request, nullptr), free};
        uint32_t pixel = 0;
        if (reply)
            std::memcpy(&pixel, xcb_get_image_data(reply.get()), sizeof pixel);
        // The screen is 24 bits deep, so the top byte carries no colour.
        return pixel & 0xFFFFFF;
    }

    xcb_connection_t* connection;

private:
    pid_t server;
};

TEST(GpuWindow, ShowsPresentedDrawablesUprightBeforeAndAfterAResize) {
    const VirtualDisplay display;
    ASSERT_FALSE(xcb_connection_has_error(display.connection));
    const xcb_window_t window = display.openWindow(16);
    const auto device = createValidatedDevice();
    const auto layer = display.layerOn(window, *device, 16);
    ASSERT_TRUE(layer);

    // The first round keeps the size the window was opened with; the second enlarges it.
    for (const uint32_t side : {16u, 40u}) {
        const uint32_t size[] = {side, side};
        // XCB reads the values in the order of the mask bits: width, then height.
        xcb_configure_window(display.connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        layer->setDrawableSize(side, side);

        // The fill colour contains the side, 16 or 40, so a frame left from the first round cannot
        // pass in the second. Only the top row is orange, which tells upright from upside down.
        std::vector<uint32_t> picture(side * side, 0xFF000000 + side);
        std::fill_n(picture.begin(), side, 0xFFFF8000);
        const auto source = device->newTextureWithDescriptor({.width = side, .height = side});
        source->replaceRegion({{}, {side, side}}, picture.data(), side * sizeof(uint32_t));
        const auto drawable = layer->nextDrawable();
        const auto commands = device->newCommandQueue()->commandBuffer();
        commands->blitCommandEncoder()->copyFromTexture(source.get(), {{}, {side, side}}, drawable->texture(), {});
        commands->commit();
        drawable->present();

        // In the second round column 39 lies outside the old 16 pixel window, so the picture must
        // have grown with it.
        const auto last = static_cast<int16_t>(side - 1);
        EXPECT_EQ(display.pixelAt(window, last, 0), 0xFF8000u);
        EXPECT_EQ(display.pixelAt(window, last, last), side);
    }
}

TEST(GpuWindow, MayCloseOnceTheLayerIsReleasedWithPresentsStillToCome) {
    // The host releases its layer and closes its window at once, while its frames are still on the GPU.
    for (int round = 0; round < 3; ++round) {
        // Held by pointer so that the server can be ended at a chosen point inside the round.
        auto display = std::make_unique<VirtualDisplay>();
        ASSERT_FALSE(xcb_connection_has_error(display->connection));
        const auto device = createValidatedDevice();
        auto layer = display->layerOn(display->openWindow(32), *device, 32);
        ASSERT_TRUE(layer);
        std::vector<uint32_t> picture(32 * 32, 0xFF3060C0);
        const auto source = device->newTextureWithDescriptor({.width = 32, .height = 32});
        source->replaceRegion({{}, {32, 32}}, picture.data(), 32 * sizeof(uint32_t));
        const auto queue = device->newCommandQueue();
        for (int frame = 0; frame < 4; ++frame) {
            const auto drawable = layer->nextDrawable();
            // Earlier drawables may still be waiting for their present, and the layer must hand
            // out another all the same.
            ASSERT_TRUE(drawable);
            const auto commands = queue->commandBuffer();
            commands->blitCommandEncoder()->copyFromTexture(source.get(), {{}, {32, 32}}, drawable->texture(), {});
            // As a frame's final blit does: the drawable is shown once the GPU has finished with it.
            commands->addCompletedHandler([drawable] { drawable->present(); });
            // Nothing waits for the GPU here. The handler's copy of the drawable keeps it alive
            // after this iteration ends.
            commands->commit();
        }
        // The layer goes first because its surface uses the connection that the display closes.
        // Handlers may still hold drawables of the layer at this point.
        layer = nullptr;
        display = nullptr;
    }
    // The GPU still works for the host, which read no freed window.
    const auto device = createValidatedDevice();
    // Made without a surface, the layer still hands out drawables, here of 4 x 4 pixels.
    const auto offscreen = adopt(korvaluneCreateMetalLayer(device.get(), nullptr, 4, 4));
    std::vector<uint32_t> picture(4 * 4, 0xFF102030);
    const auto source = device->newTextureWithDescriptor({.width = 4, .height = 4});
    source->replaceRegion({{}, {4, 4}}, picture.data(), 4 * sizeof(uint32_t));
    const auto drawable = offscreen->nextDrawable();
    const auto commands = device->newCommandQueue()->commandBuffer();
    commands->blitCommandEncoder()->copyFromTexture(source.get(), {{}, {4, 4}}, drawable->texture(), {});
    commands->commit();
    // Index 5 is the pixel at (1, 1), in the second row of four.
    EXPECT_EQ(readPixels(drawable->texture())[5], 0xFF102030u);
}

} // namespace
} // namespace Korvalune::Testing
