#include "tests/graphics/metal/MetalCanvas.h"

#include <gmock/gmock.h>
#include <vulkan/vulkan.h>

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Debugging tools see only what reaches the Vulkan driver through VK_EXT_debug_utils. This program stands between the
// library and the loader, hands the library recording versions of the label and name calls, and passes every call on,
// so that the validation layer still checks them.

namespace Korvalune::Testing {
namespace {

struct Recorded {
    std::mutex mutex;
    /// Per command buffer, in order: a label that was begun, or null for an end.
    std::map<VkCommandBuffer, std::vector<std::optional<std::string>>> groups;
    std::vector<std::string> names;

    PFN_vkCmdBeginDebugUtilsLabelEXT begin{};
    PFN_vkCmdEndDebugUtilsLabelEXT end{};
    PFN_vkSetDebugUtilsObjectNameEXT setName{};

    std::vector<std::string> begunLabels() {
        const std::lock_guard lock{mutex};
        std::vector<std::string> labels;
        for (const auto& [commands, events] : groups) {
            for (const auto& event : events) {
                if (event)
                    labels.push_back(*event);
            }
        }
        return labels;
    }
};

Recorded recorded;

void VKAPI_CALL beginLabel(VkCommandBuffer commands, const VkDebugUtilsLabelEXT* label) {
    {
        const std::lock_guard lock{recorded.mutex};
        recorded.groups[commands].emplace_back(label->pLabelName);
    }
    recorded.begin(commands, label);
}

void VKAPI_CALL endLabel(VkCommandBuffer commands) {
    {
        const std::lock_guard lock{recorded.mutex};
        recorded.groups[commands].emplace_back(std::nullopt);
    }
    recorded.end(commands);
}

VkResult VKAPI_CALL setObjectName(VkDevice device, const VkDebugUtilsObjectNameInfoEXT* info) {
    {
        const std::lock_guard lock{recorded.mutex};
        recorded.names.emplace_back(info->pObjectName ? info->pObjectName : "");
    }
    return recorded.setName(device, info);
}

} // namespace
} // namespace Korvalune::Testing

// Visible, so that it stands in for the loader's own in the library as well.
extern "C" [[gnu::visibility("default")]] PFN_vkVoidFunction vkGetInstanceProcAddr(VkInstance instance,
                                                                                   const char* name) {
    using namespace Korvalune::Testing;
    static const auto loader = reinterpret_cast<PFN_vkGetInstanceProcAddr>(dlsym(RTLD_NEXT, "vkGetInstanceProcAddr"));
    const PFN_vkVoidFunction real = loader(instance, name);
    const std::string_view wanted{name};
    const auto replace = [&](auto& original, auto* recording) {
        original = reinterpret_cast<std::remove_reference_t<decltype(original)>>(real);
        return real ? reinterpret_cast<PFN_vkVoidFunction>(recording) : nullptr;
    };
    if (wanted == "vkCmdBeginDebugUtilsLabelEXT")
        return replace(recorded.begin, &beginLabel);
    if (wanted == "vkCmdEndDebugUtilsLabelEXT")
        return replace(recorded.end, &endLabel);
    if (wanted == "vkSetDebugUtilsObjectNameEXT")
        return replace(recorded.setName, &setObjectName);
    return real;
}

namespace Korvalune::Testing {
namespace {

using testing::IsSupersetOf;

TEST(MetalDebugLabels, GroupsAndNamesReachTheDriverAndEveryGroupIsClosed) {
    MetalCanvas canvas{16};
    const auto frames = canvas.as<IMetalDrawDevice>();
    const auto layer = adopt(korvaluneCreateMetalLayer(canvas.gpu.get(), nullptr, 16, 16));
    canvas.frame([](const Canvas& on) {
        on.fill({0, 0, 8, 8}, kRed);
        on->drawEllipse({4, 4, 8, 8}, kFill);
        on.fill({8, 8, 8, 8}, kBlue);
    });
    ASSERT_EQ(canvas.target->scrollRect({0, 0, 8, 8}, {8, 0}), resultOk);
    canvas.as<IMetalDebugDrawDevice>()->setAntialiasing(true);
    ASSERT_EQ(frames->beginFrame(), resultOk);
    canvas.fill({0, 8, 4, 4}, kGreen);
    const auto drawable = layer->nextDrawable();
    ASSERT_EQ(frames->finalBlit(drawable.get(), nullptr), resultOk);
    // Waits for both command buffers of the last frame.
    ASSERT_EQ(frames->beginFrame(), resultOk);
    ASSERT_EQ(frames->endFrame(nullptr), resultOk);
    readPixels(canvas.target->getTexture());

    EXPECT_THAT(recorded.begunLabels(),
                IsSupersetOf({"Draw Metal Primitive", "Copy CoreGraphics cached object", "ScrollRect", "Final Blit"}));
    {
        const std::lock_guard lock{recorded.mutex};
        EXPECT_THAT(recorded.names, IsSupersetOf({"Backing buffer", "BlitVertexBuffer", "Scroll texture",
                                                  "MSAA Resolve target", "MSAA Backing buffer"}));
        for (const auto& [commands, events] : recorded.groups) {
            int depth = 0;
            std::string previous;
            for (const auto& event : events) {
                depth += event ? 1 : -1;
                ASSERT_GE(depth, 0) << "a group was closed twice";
                // A group of another kind takes the place of the open one; a run of one kind shares one group.
                ASSERT_LE(depth, 1) << *event << " opened inside another group";
                if (event) {
                    EXPECT_NE(*event, std::exchange(previous, *event)) << "a group opened again at once";
                }
            }
            EXPECT_EQ(depth, 0) << "a group was left open";
        }
    }
}

} // namespace
} // namespace Korvalune::Testing
