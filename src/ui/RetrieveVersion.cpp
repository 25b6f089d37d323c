/*
 * Writes the version into the label on the same object, once, on creation.
 */
#include "ui/RetrieveVersion.h"

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/ui/Graphic.h"

DX_REFLECT_BEGIN(RetrieveVersion, dx::Behaviour)
DX_REFLECT_END()

void RetrieveVersion::Awake() {
    auto* label = GetComponent<dx::TextBase>();
    if (!label) {
        // The warning gives the object's path, so the misplaced component can be found.
        dx::Log::Warning("RetrieveVersion: no text label on " + object().HierarchyPath());
        return;
    }
    label->SetText("Version " + dx::Application::version());
}
