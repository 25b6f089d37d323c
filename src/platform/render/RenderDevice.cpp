/*
 * Keeps a process-wide list of live render devices and gives filters their printable names. The
 * constructor appends a device and the destructor removes it, so the current device is the newest
 * one alive, and an older one takes over when that one dies.
 */
#include "platform/render/RenderDevice.h"

#include <algorithm>
#include <vector>

namespace dx {

namespace {
// Live devices, newest last; destruction in any order keeps the list right.
// Never destroyed: meshes cached in statics may ask for it while the program exits.
std::vector<RenderDevice*>& Live() {
    static auto* live = new std::vector<RenderDevice*>();
    return *live;
}
// Serials count up from 1 and are not handed out again, so a slot that still carries a dead
// device's serial cannot match a later device, even one built at the same address.
std::uint64_t g_nextSerial = 1;
}  // namespace

RenderDevice::RenderDevice() : serial_(g_nextSerial++) {
    Live().push_back(this);
}

RenderDevice::~RenderDevice() {
    std::erase(Live(), this);
}

RenderDevice* RenderDevice::Current() {
    return Live().empty() ? nullptr : Live().back();
}

RenderDevice* RenderDevice::FindBySerial(std::uint64_t serial) {
    for (RenderDevice* d : Live())
        if (d->serial_ == serial) return d;
    return nullptr;
}

const char* FilterName(FilterKind k) {
    switch (k) {
        case FilterKind::Crease:
            return "Crease";
        case FilterKind::ScreenTone:
            return "ScreenTone";
        case FilterKind::InkLine:
            return "InkLine";
        case FilterKind::PaperGrain:
            return "PaperGrain";
        case FilterKind::Pencil:
            return "Pencil";
        case FilterKind::Comics:
            return "Comics";
        case FilterKind::Blueprint:
            return "Blueprint";
        case FilterKind::Fisheye:
            return "Fisheye";
        case FilterKind::Antialias:
            return "Antialias";
        case FilterKind::Count:
            break;
    }
    // Count and values outside the enum end here, so callers get a printable string and not null.
    return "?";
}

bool FilterSettings::any() const {
    for (bool b : enabled)
        if (b) return true;
    return false;
}

}  // namespace dx
