#pragma once
// The backdrop photo behind the hand. The pick button opens the desktop's file chooser ("Select an
// image") and at once re-applies the current picture; when the chooser returns, the picture is loaded
// with neither side above 1024 pixels (aspect kept), put on the backdrop quad's material, and the quad
// is scaled to (w * 10 / h, 10, 1) and switched on with the toggle. A picture file dropped onto the
// window does the same as a pick. The toggle shows and hides the backdrop.
//
// Failures change nothing but the log: a cancelled pick ("Image path: " and nothing), a file that is
// not a PNG or JPEG picture, is truncated or too big ("Couldn't load texture from <path>"), no chooser
// on the desktop ("Permission result: Denied").
#include <filesystem>
#include <memory>

#include "platform/render/Material.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Routine.h"

namespace dx {
class Texture;
class Toggle;
class ImagePick;
}  // namespace dx

class ImmagineSfondo : public dx::Behaviour {
    DX_REFLECTED(ImmagineSfondo)
  public:
    static constexpr int kMaxSize = 1024;
    static constexpr const char* kTitolo = "Select an image";
    static constexpr const char* kMime = "image/png";

    dx::Ref<dx::Toggle> toggle;             // backdrop on / off
    std::shared_ptr<dx::Texture> immagine;  // the current picture (the scene may give a first one)
    dx::MaterialPtr sfondoMat;              // the quad's material; its main texture shows the picture
    dx::Ref<dx::SceneObject> sfondo;        // node: the quad, scaled to the picture's aspect
    dx::Ref<dx::SceneObject> sfondoObj;     // the quad's object, switched on and off

    // The pick button: PickImage(1024), then ApplicaImmagine() at once.
    void Bottone();
    void SelezionaImmagine();
    void PickImage(int maxSize);
    void ApplicaImmagine();
    // The toggle's change: the backdrop is on exactly when the toggle is.
    void CheckMark();

    // The quad's x scale for a picture (w * 10 / h), 0 without one.
    static float Larghezza(const dx::Texture* t);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    dx::Routine AttendiScelta(std::shared_ptr<dx::ImagePick> pick, int maxSize);
    void Carica(const std::filesystem::path& path, int maxSize);

    std::shared_ptr<dx::ImagePick> pick_;
    int dropListener_ = 0;
};
