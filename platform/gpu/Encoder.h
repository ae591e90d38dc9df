/*
 * Implements the debug groups and the ending that encoders have in common, on top of the interface
 * given as template parameter. Commands go into a batch held by reference, which must outlive its
 * use here. `endEncoding` closes the open groups and then calls `finish`, where a derived encoder
 * adds its own ending.
 */
#pragma once

#include "platform/gpu/MTLCommands.h"
#include "platform/gpu/Scheduler.h"

namespace Korvalune::Platform {

inline void emitLabel(PFN_vkCmdInsertDebugUtilsLabelEXT emit, VkCommandBuffer commands, const char* label) {
    const VkDebugUtilsLabelEXT info{.sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_LABEL_EXT, .pLabelName = label ? label : ""};
    if (emit)
        emit(commands, &info);
}

/// What both encoders share: the batch, the debug groups and the end.
template <typename Interface>
class Encoder : public Interface {
public:
    explicit Encoder(Batch& batch) : batch(batch) {}

    void setLabel(const char* label) override { emitLabel(driver.insertLabel, batch.commands, label); }

    void pushDebugGroup(const char* label) override {
        emitLabel(driver.beginLabel, batch.commands, label);
        ++openGroups;
    }

    void popDebugGroup() override {
        if (openGroups == 0)
            return;
        --openGroups;
        if (driver.endLabel)
            driver.endLabel(batch.commands);
    }

    void endEncoding() override {
        // The exchange comes first, so a second call is ignored and an encoder ended during exit
        // still counts as ended.
        if (std::exchange(ended, true) || Driver::exiting)
            return;
        while (openGroups > 0)
            popDebugGroup();
        finish();
    }

protected:
    virtual void finish() {}

    void keepAlive(const CFObject* object) { batch.objects.push_back(share(object)); }

    const Driver& driver = Driver::get();
    Batch& batch;

private:
    int openGroups = 0;
    bool ended = false;
};

} // namespace Korvalune::Platform
