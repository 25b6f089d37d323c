/*
 * Looks up the store page address at each press and has the platform open it.
 */
#include "ui/RateApp.h"

#include "platform/app/Application.h"
#include "platform/services/Endpoints.h"

DX_REFLECT_BEGIN(RateApp, dx::Behaviour)
DX_METHOD(ApriLink)
DX_REFLECT_END()

void RateApp::ApriLink() {
    dx::Application::OpenURL(dx::Endpoints::Get(dx::Endpoint::StorePage));
}
